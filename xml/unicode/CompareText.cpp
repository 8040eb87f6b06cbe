// Case-insensitive ordering of UTF-8 names. Names are nearly always ASCII, so the common part of
// two names is walked byte by byte with ASCII folding, without converting or allocating; only
// from the first non-ASCII byte on are the rests converted to UTF-16 and folded by the platform.
#include "xml/unicode/CompareTextPlatform.h"
#include "xml/unicode/Utf.h"

namespace xml {
namespace {

uint8_t AsciiUpper(uint8_t C) {
  return (C >= 'a' && C <= 'z') ? uint8_t(C - 0x20) : C;
}

}  // namespace

int32_t xmlUtf8CompareText(std::string_view A, std::string_view B) {
  const size_t Common = A.size() < B.size() ? A.size() : B.size();
  size_t I = 0;
  for (; I < Common; ++I) {
    const uint8_t CA = static_cast<uint8_t>(A[I]);
    const uint8_t CB = static_cast<uint8_t>(B[I]);
    if ((CA | CB) >= 0x80) break;
    // An ASCII byte is one UTF-16 unit, and the platforms fold ASCII exactly like this, so a
    // difference here decides the order just as the full comparison would.
    const uint8_t UA = AsciiUpper(CA);
    const uint8_t UB = AsciiUpper(CB);
    if (UA != UB) return UA < UB ? -1 : 1;
  }
  // A name that ends while equal so far sorts first, whatever the other one goes on with.
  if (I == Common) return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
  // Equal up to a non-ASCII character; from here on the platform folds.
  return detail::PlatformCompareTextIgnoreCase(xmlUtf8ToUtf16(A.substr(I)),
                                               xmlUtf8ToUtf16(B.substr(I)));
}

}  // namespace xml
