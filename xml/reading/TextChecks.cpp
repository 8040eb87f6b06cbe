#include "xml/reading/TextChecks.h"

#include <cstdint>

#include "xml/reading/ParseMessages.h"
#include "xml/unicode/AsciiScan.h"

namespace xml::detail {

namespace {

bool IsAsciiLetter(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}
bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}
bool IsHexDigit(char C) {
  return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}
// Bytes of a multi-byte UTF-8 character count as name characters: names are not limited to ASCII.
bool IsNameStart(char C) {
  return IsAsciiLetter(C) || C == '_' || C == ':' || static_cast<unsigned char>(C) >= 0x80;
}
bool IsNameChar(char C) {
  return IsNameStart(C) || IsDigit(C) || C == '-' || C == '.';
}

// The length of the reference that starts at AText[AAt] (an "&"), or 0 when none does.
size_t ReferenceLength(std::string_view AText, size_t AAt) {
  size_t I = AAt + 1;
  auto Run = [&](bool (*AIsPart)(char)) {
    const size_t Start = I;
    while (I < AText.size() && AIsPart(AText[I])) ++I;
    return I > Start;
  };
  bool Body = false;
  if (I < AText.size() && AText[I] == '#') {
    ++I;
    if (I < AText.size() && AText[I] == 'x') {
      ++I;
      Body = Run(IsHexDigit);
    } else {
      Body = Run(IsDigit);
    }
  } else if (I < AText.size() && IsNameStart(AText[I])) {
    Body = Run(IsNameChar);
  }
  if (!Body || I >= AText.size() || AText[I] != ';') return 0;
  return I + 1 - AAt;
}

// Whether AText holds the byte A or the byte B, looked for eight bytes at a time.
bool HoldsEither(std::string_view AText, char A, char B) {
  if (A == B) return AText.find(A) != std::string_view::npos;
  const auto* P = reinterpret_cast<const uint8_t*>(AText.data());
  size_t I = 0;
  for (; I + 8 <= AText.size(); I += 8) {
    const uint64_t Word = LoadWord(P + I);
    if (AnyByteEquals(Word, uint8_t(A)) || AnyByteEquals(Word, uint8_t(B))) return true;
  }
  for (; I < AText.size(); ++I)
    if (AText[I] == A || AText[I] == B) return true;
  return false;
}

}  // namespace

size_t FindBareAmpersand(std::string_view AText) {
  for (size_t I = AText.find('&'); I != std::string_view::npos; I = AText.find('&', I)) {
    const size_t Length = ReferenceLength(AText, I);
    if (Length == 0) return I;
    I += Length;
  }
  return std::string_view::npos;
}

void CheckMarkupText(TXmlNode& ANode, TXmlParser& P, std::string_view AText,
                     bool AIsAttributeValue) {
  // Almost every text holds neither byte: one pass settles that without searching twice.
  if (!HoldsEither(AText, '&', AIsAttributeValue ? '<' : '&')) return;
  const char* Where = AIsAttributeValue ? "attribute value" : "text";
  if (FindBareAmpersand(AText) != std::string_view::npos)
    ANode.DoDebugOut(&ANode, wsWarn,
                     FormatMessage("\"&\" that begins no reference in %s at line %d (pos %d)",
                                   Where, P.LineNumber(), P.Position()));
  if (AIsAttributeValue && AText.find('<') != std::string_view::npos)
    ANode.DoDebugOut(&ANode, wsWarn,
                     FormatMessage("\"<\" in attribute value at line %d (pos %d)", P.LineNumber(),
                                   P.Position()));
}

}  // namespace xml::detail
