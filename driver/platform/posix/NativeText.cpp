/*
 * NativeToUtf16 walks the bytes with DecodeOne and emits one UTF-16 unit, or a surrogate pair, per
 * character, or an escape unit per ill-formed byte; Utf16ToNative joins pairs, turns escape units
 * back into their bytes and encodes everything else as UTF-8.
 */
#include "driver/platform/posix/NativeText.h"

#include <cstdint>

namespace taskhelper {

namespace {

// The length of the well-formed UTF-8 sequence at ABytes[AAt] and its code point, or 0.
size_t DecodeOne(std::string_view ABytes, size_t AAt, uint32_t& ACode) {
  const auto Byte = [&](size_t I) { return static_cast<uint8_t>(ABytes[I]); };
  const uint8_t Lead = Byte(AAt);
  if (Lead < 0x80) {
    ACode = Lead;
    return 1;
  }
  const size_t Length = Lead >= 0xC2 && Lead <= 0xDF   ? 2
                        : Lead >= 0xE0 && Lead <= 0xEF ? 3
                        : Lead >= 0xF0 && Lead <= 0xF4 ? 4
                                                       : 0;
  // An invalid lead byte (0x80 to 0xC1, 0xF5 and up) or a sequence cut off by the end of the text
  // is not decoded.
  if (Length == 0 || AAt + Length > ABytes.size()) return 0;
  // Keeps the lead's payload bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07 for
  // four.
  ACode = Lead & (0x7F >> Length);
  for (size_t K = 1; K < Length; ++K) {
    if ((Byte(AAt + K) & 0xC0) != 0x80) return 0;
    ACode = ACode << 6 | (Byte(AAt + K) & 0x3F);
  }
  // Overlong forms, surrogates and what lies beyond U+10FFFF are no characters.
  const uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  // Least is indexed by Length; for example C0 80 gives 0, below 0x80, and is rejected as
  // overlong.
  if (ACode < Least[Length] || (ACode >= 0xD800 && ACode <= 0xDFFF) || ACode > 0x10FFFF) return 0;
  return Length;
}

}  // namespace

std::u16string NativeToUtf16(std::string_view ABytes) {
  std::u16string Text;
  for (size_t I = 0; I < ABytes.size();) {
    uint32_t Code = 0;
    const size_t Length = DecodeOne(ABytes, I, Code);
    if (Length == 0) {
      // Only the lead byte is escaped and one byte consumed, so its continuation bytes are each
      // escaped on their own; 0xE9 alone becomes U+DCE9.
      Text += static_cast<char16_t>(0xDC00 | static_cast<uint8_t>(ABytes[I]));
      ++I;
      continue;
    }
    I += Length;
    if (Code >= 0x10000) {
      // U+1F600: 0x1F600 - 0x10000 = 0xF600, whose top ten bits 0x3D give D83D and low ten bits
      // 0x200 give DE00.
      Text += static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
      Text += static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
    } else {
      Text += static_cast<char16_t>(Code);
    }
  }
  return Text;
}

std::string Utf16ToNative(std::u16string_view AText) {
  std::string Bytes;
  for (size_t I = 0; I < AText.size(); ++I) {
    uint32_t Code = AText[I];
    if (Code >= 0xD800 && Code <= 0xDBFF && I + 1 < AText.size() && AText[I + 1] >= 0xDC00 &&
        AText[I + 1] <= 0xDFFF) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (AText[++I] - 0xDC00);
    } else if (Code >= 0xDC80 && Code <= 0xDCFF) {
      Bytes += static_cast<char>(Code & 0xFF);  // a byte that was no UTF-8, given back
      continue;
    }
    if (Code < 0x80) {
      Bytes += static_cast<char>(Code);
    } else if (Code < 0x800) {
      Bytes += static_cast<char>(0xC0 | Code >> 6);
      Bytes += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Bytes += static_cast<char>(0xE0 | Code >> 12);
      Bytes += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
      Bytes += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Bytes += static_cast<char>(0xF0 | Code >> 18);
      Bytes += static_cast<char>(0x80 | (Code >> 12 & 0x3F));
      Bytes += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
      Bytes += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }
  return Bytes;
}

}  // namespace taskhelper
