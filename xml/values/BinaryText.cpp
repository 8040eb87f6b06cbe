// Binary data as Base64 or hexadecimal text, and the line breaks that readable layouts add.
#include <array>
#include <limits>

#include "xml/debug/Errors.h"
#include "xml/values/ValueText.h"

namespace xml {

namespace {

// No 6-bit value exceeds 63, so 0xFF can mark "not a Base64 character".
constexpr uint8_t cNoValue = 0xFF;

// The 6-bit value of each Base64 character; cNoValue for the rest, the pad "=" included.
constexpr std::array<uint8_t, 256> cBase64Values = [] {
  std::array<uint8_t, 256> Values{};
  Values.fill(cNoValue);
  for (uint8_t I = 0; I < 64; ++I) Values[static_cast<uint8_t>(cBase64Chars[I])] = I;
  return Values;
}();

[[noreturn]] void RaiseStreamLength() {
  throw EFileFormatError("error while calculating streamlength");
}
[[noreturn]] void RaiseMissingData() {
  throw EFileFormatError("missing data in binary stream");
}
[[noreturn]] void RaiseInvalidCharacter() {
  throw EFileFormatError("invalid character in binary stream");
}

uint8_t Base64Value(char C) {
  const uint8_t Value = cBase64Values[static_cast<uint8_t>(C)];
  if (Value == cNoValue) RaiseInvalidCharacter();
  return Value;
}

// Count bytes from the groups of T; the final one or two "=" stand for zero bits. The caller
// has made sure that T holds enough groups.
void DecodeBase64Groups(std::string_view T, uint8_t* Destination, size_t Count) {
  size_t Padding = 0;
  // For a text ending "==" Padding is 2, and for one ending in a single "=" it is 1. Characters
  // from PaddingStart on then count as zero bits.
  if (!T.empty() && T.back() == '=') Padding = T.size() >= 2 && T[T.size() - 2] == '=' ? 2 : 1;
  const size_t PaddingStart = T.size() - Padding;
  size_t Stored = 0;
  // Each group of four characters gives 24 bits, which are stored as up to three bytes, high byte
  // first, stopping at Count. For example, values 16, 20 and 8 followed by one pad give 0x414200,
  // so Count 2 stores 0x41 and 0x42.
  for (size_t Group = 0; Stored < Count; Group += 4) {
    uint32_t Bits = 0;
    for (size_t I = Group; I < Group + 4; ++I)
      Bits = Bits << 6 | (I >= PaddingStart ? 0 : Base64Value(T[I]));
    for (int32_t Shift = 16; Shift >= 0 && Stored < Count; Shift -= 8)
      Destination[Stored++] = static_cast<uint8_t>(Bits >> Shift);
  }
}

int32_t HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  // RaiseInvalidCharacter does not return, so no value is needed after it.
  RaiseInvalidCharacter();
}

}  // namespace

Utf8String xmlEncodeBase64(std::string_view Source) {
  Utf8String Result;
  // Every 3 bytes become 4 characters, and a partial group is rounded up, so this is the exact
  // size.
  Result.reserve((Source.size() + 2) / 3 * 4);
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Source.data());
  size_t I = 0;
  for (; I + 3 <= Source.size(); I += 3) {
    const uint32_t Bits = uint32_t{Bytes[I]} << 16 | uint32_t{Bytes[I + 1]} << 8 | Bytes[I + 2];
    for (int32_t Shift = 18; Shift >= 0; Shift -= 6) Result += cBase64Chars[Bits >> Shift & 63];
  }
  const size_t Rest = Source.size() - I;
  // A tail of 1 byte gives two characters and "==". A tail of 2 bytes gives three characters and
  // "=".
  if (Rest > 0) {
    const uint32_t Bits = uint32_t{Bytes[I]} << 16 | (Rest == 2 ? uint32_t{Bytes[I + 1]} << 8 : 0);
    Result += cBase64Chars[Bits >> 18 & 63];
    Result += cBase64Chars[Bits >> 12 & 63];
    Result += Rest == 2 ? cBase64Chars[Bits >> 6 & 63] : '=';
    Result += '=';
  }
  return Result;
}

Utf8String xmlEncodeBase64Buffer(const void* Source, int32_t Count) {
  if (Count <= 0) return {};
  return xmlEncodeBase64(
      std::string_view(static_cast<const char*>(Source), static_cast<size_t>(Count)));
}

int32_t xmlBase64DecodedLength(std::string_view T) {
  // A length that is not a multiple of 4 is refused. Otherwise each group counts 3 bytes, less 1
  // or 2 for trailing pads.
  if (T.size() % 4 != 0) RaiseStreamLength();
  // Base64 of more than 2 GB: no count of bytes in the library reaches that far.
  if (T.size() / 4 * 3 > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    RaiseStreamLength();
  size_t Size = T.size() / 4 * 3;
  if (!T.empty() && T.back() == '=') Size -= T[T.size() - 2] == '=' ? 2 : 1;
  return static_cast<int32_t>(Size);
}

std::string xmlDecodeBase64(std::string_view Text) {
  // The line breaks added by xmlAddControlChars are removed first, or they would break the
  // multiple-of-4 rule.
  const Utf8String T = xmlRemoveControlChars(Text);
  const auto Size = static_cast<size_t>(xmlBase64DecodedLength(T));
  std::string Result(Size, '\0');
  DecodeBase64Groups(T, reinterpret_cast<uint8_t*>(Result.data()), Size);
  return Result;
}

void xmlDecodeBase64Buffer(std::string_view T, void* Destination, int32_t Count) {
  if (Count <= 0) return;
  // Unlike xmlDecodeBase64, this form strips nothing. It only checks that T has enough groups for
  // Count bytes.
  if (T.size() / 4 * 3 < static_cast<size_t>(Count)) RaiseMissingData();
  DecodeBase64Groups(T, static_cast<uint8_t*>(Destination), static_cast<size_t>(Count));
}

void xmlDecodeBinHexBuffer(std::string_view T, void* Destination, int32_t Count) {
  // An odd Count is refused even when it is negative. Each byte is built from two hex digits, the
  // high nibble first.
  if (Count % 2 != 0) RaiseStreamLength();
  if (Count <= 0) return;
  if (T.size() / 2 < static_cast<size_t>(Count)) RaiseMissingData();
  auto* Bytes = static_cast<uint8_t*>(Destination);
  for (size_t I = 0; I < static_cast<size_t>(Count); ++I)
    Bytes[I] = static_cast<uint8_t>(HexValue(T[2 * I]) << 4 | HexValue(T[2 * I + 1]));
}

Utf8String xmlRemoveControlChars(std::string_view Text) {
  Utf8String Result;
  Result.reserve(Text.size());
  for (const char C : Text)
    if (cControlChars.find(C) == std::string_view::npos) Result += C;
  return Result;
}

Utf8String xmlAddControlChars(std::string_view S, std::string_view ControlChars,
                              int32_t LineLength) {
  if (ControlChars.empty() || LineLength <= 0) return Utf8String(S);
  const auto Line = static_cast<size_t>(LineLength);
  Utf8String Result;
  Result.reserve(S.size() + (S.size() / Line + 2) * ControlChars.size());
  for (size_t P = 0; P < S.size(); ++P) {
    // Before positions 1, L + 1, 2L + 1, ... counted from 1; never for a line length of 1.
    if (Line > 1 && P % Line == 0) Result += ControlChars;
    Result += S[P];
  }
  // ControlChars is always appended at the end, so an empty S gives ControlChars alone. With a
  // line length of 4 and 10 characters, it appears before characters 0, 4 and 8 and after the last
  // one.
  Result += ControlChars;
  return Result;
}

}  // namespace xml
