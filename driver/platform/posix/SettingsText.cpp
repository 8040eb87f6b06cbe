#include "driver/platform/posix/SettingsText.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "driver/platform/posix/NativeText.h"

namespace taskhelper {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view AText) {
  const size_t First = AText.find_first_not_of(kBlanks);
  if (First == std::string_view::npos) return {};
  return AText.substr(First, AText.find_last_not_of(kBlanks) - First + 1);
}

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// A dword is written "dword:" and exactly eight hexadecimal digits (no sign, no blank).
std::optional<uint32_t> ParseDword(std::string_view AData) {
  static constexpr std::string_view kPrefix = "dword:";
  if (AData.size() != kPrefix.size() + 8 || !AData.starts_with(kPrefix)) return std::nullopt;
  const char* Digits = AData.data() + kPrefix.size();
  uint32_t Number = 0;
  const std::from_chars_result Result = std::from_chars(Digits, Digits + 8, Number, 16);
  if (Result.ec != std::errc() || Result.ptr != Digits + 8) return std::nullopt;
  return Number;
}

// UTF-16 in the given byte order to UTF-8; false for an odd length or a lone surrogate, which
// could not be written back as they were.
bool DecodeUtf16(std::string_view ABytes, bool ABigEndian, std::string& AText) {
  if (ABytes.size() % 2 != 0) return false;
  std::u16string Units;
  for (size_t I = 0; I < ABytes.size(); I += 2) {
    const auto First = static_cast<uint8_t>(ABytes[I]),
               Second = static_cast<uint8_t>(ABytes[I + 1]);
    Units += static_cast<char16_t>(ABigEndian ? First << 8 | Second : Second << 8 | First);
  }
  for (size_t I = 0; I < Units.size(); ++I) {
    const bool High = Units[I] >= 0xD800 && Units[I] <= 0xDBFF;
    if (High && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 && Units[I + 1] <= 0xDFFF)
      ++I;
    else if (Units[I] >= 0xD800 && Units[I] <= 0xDFFF)
      return false;
  }
  AText = Utf16ToNative(Units);
  return true;
}

// The reverse of DecodeUtf16, for text it produced (and the ASCII lines the store adds).
std::string EncodeUtf16(std::string_view AText, bool ABigEndian) {
  std::string Bytes;
  for (const char16_t Unit : NativeToUtf16(AText)) {
    const char Hi = static_cast<char>(Unit >> 8), Lo = static_cast<char>(Unit & 0xFF);
    Bytes += ABigEndian ? Hi : Lo;
    Bytes += ABigEndian ? Lo : Hi;
  }
  return Bytes;
}

}  // namespace

TSettingsText::TLine TSettingsText::ReadLine(std::string AText, std::string AEnding) {
  TLine Line;
  Line.Text = std::move(AText);
  Line.Ending = std::move(AEnding);
  const std::string_view Text = Trimmed(Line.Text);
  const size_t Equals = Text.find('=');
  if (Text.starts_with('"')) {
    // "name"=data, blanks allowed around the "="; a quoted name not followed by one names a
    // value the store cannot read.
    const size_t Close = Text.find('"', 1);
    Line.NamesValue = true;
    if (Close == std::string_view::npos) {
      Line.Name =
          Trimmed(Text.substr(1, Equals == std::string_view::npos ? Text.npos : Equals - 1));
      return Line;
    }
    Line.Name = Text.substr(1, Close - 1);
    const std::string_view Rest = Trimmed(Text.substr(Close + 1));
    Line.Understood = Rest.starts_with('=');
    if (Line.Understood) Line.Data = Trimmed(Rest.substr(1));
  } else if (Equals != std::string_view::npos) {
    // name=data without quotes: whatever it names, the store cannot read it, and must neither
    // take its value as absent nor add a second line of the same name.
    Line.NamesValue = true;
    Line.Name = Trimmed(Text.substr(0, Equals));
  }
  return Line;
}

bool TSettingsText::Parse(std::string_view ABytes) {
  FLines.clear();
  std::string Text;
  if (ABytes.starts_with("\xFF\xFE") || ABytes.starts_with("\xFE\xFF")) {
    FForm = ABytes[0] == '\xFF' ? fmUtf16LE : fmUtf16BE;
    if (!DecodeUtf16(ABytes.substr(2), FForm == fmUtf16BE, Text)) return false;
  } else {
    FForm = ABytes.starts_with(kUtf8Mark) ? fmUtf8Mark : fmBytes;
    Text = ABytes.substr(FForm == fmUtf8Mark ? kUtf8Mark.size() : 0);
  }
  // A NUL is in no text a person writes: most likely UTF-16 without its mark, which a line added
  // in UTF-8 would corrupt.
  if (Text.find('\0') != std::string::npos) return false;
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t Lf = Text.find('\n', Start);
    const size_t End = Lf == std::string::npos ? Text.size() : Lf;
    const bool Cr = Lf != std::string::npos && End > Start && Text[End - 1] == '\r';
    FLines.push_back(
        ReadLine(Text.substr(Start, End - Start - (Cr ? 1 : 0)), Lf == std::string::npos ? ""
                                                                 : Cr                    ? "\r\n"
                                                                                         : "\n"));
    Start = End + 1;
  }
  return true;
}

std::string TSettingsText::Bytes() const {
  std::string Text;
  for (const TLine& Line : FLines) Text += Line.Text + Line.Ending;
  switch (FForm) {
    case fmUtf16LE:
      return "\xFF\xFE" + EncodeUtf16(Text, false);
    case fmUtf16BE:
      return "\xFE\xFF" + EncodeUtf16(Text, true);
    case fmUtf8Mark:
      return std::string(kUtf8Mark) + Text;
    case fmBytes:
      break;
  }
  return Text;
}

size_t TSettingsText::Find(std::string_view AName) const {
  for (size_t I = 0; I < FLines.size(); ++I)
    if (FLines[I].NamesValue && SameName(FLines[I].Name, AName)) return I;
  return kNotFound;
}

bool TSettingsText::Names(std::string_view AName) const {
  return Find(AName) != kNotFound;
}

std::optional<uint32_t> TSettingsText::Dword(std::string_view AName) const {
  const size_t Index = Find(AName);
  if (Index == kNotFound || !FLines[Index].Understood) return std::nullopt;
  return ParseDword(FLines[Index].Data);
}

void TSettingsText::SetDword(std::string_view AName, uint32_t AValue) {
  size_t Index = Find(AName);
  if (Index == kNotFound) {
    // A new value goes last, with the file's own line end (that of its first line), else LF.
    std::string Ending = "\n";
    for (const TLine& Other : FLines)
      if (!Other.Ending.empty()) {
        Ending = Other.Ending;
        break;
      }
    if (!FLines.empty() && FLines.back().Ending.empty()) FLines.back().Ending = Ending;
    FLines.push_back(TLine{"", Ending, std::string(AName), true, true, ""});
    Index = FLines.size() - 1;
  }
  TLine* Line = &FLines[Index];
  // The line keeps its place and the spelling of its name.
  char Data[16];
  std::snprintf(Data, sizeof Data, "dword:%08x", AValue);
  Line->Understood = true;
  Line->Data = Data;
  Line->Text = "\"" + Line->Name + "\"=" + Line->Data;
}

}  // namespace taskhelper
