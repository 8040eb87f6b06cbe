// Upper-case folding for name comparison through the C library's wide-character tables of the
// "C.UTF-8" locale, which covers all of Unicode and does not depend on the user's settings.
#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "xml/unicode/CompareTextPlatform.h"

namespace xml::detail {
namespace {

// Made once and never freed: it lives as long as the process. Null when the system lacks the
// locale; folding then covers ASCII only.
locale_t UnicodeLocale() {
  static const locale_t Locale = [] {
    locale_t L = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    if (!L) L = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(nullptr));
    return L;
  }();
  return Locale;
}

char16_t FoldUnit(char16_t Unit, locale_t Locale) {
  if (Unit < 0x80) return (Unit >= u'a' && Unit <= u'z') ? char16_t(Unit - 0x20) : Unit;
  // Surrogate halves are not characters; they compare as they are.
  if (!Locale || (Unit >= 0xD800 && Unit <= 0xDFFF)) return Unit;
  const wint_t Upper = towupper_l(static_cast<wint_t>(Unit), Locale);
  return Upper <= 0xFFFF ? char16_t(Upper) : Unit;
}

}  // namespace

int32_t PlatformCompareTextIgnoreCase(std::u16string_view A, std::u16string_view B) {
  const locale_t Locale = UnicodeLocale();
  const size_t Common = std::min(A.size(), B.size());
  for (size_t I = 0; I < Common; ++I) {
    const char16_t FA = FoldUnit(A[I], Locale);
    const char16_t FB = FoldUnit(B[I], Locale);
    if (FA != FB) return FA < FB ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

}  // namespace xml::detail
