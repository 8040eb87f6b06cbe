// Name comparison through the system's ordinal comparison, which folds each unit to upper case
// by the operating system's own table, independent of the user's locale.
#include <windows.h>

#include <climits>

#include "xml/unicode/CompareTextPlatform.h"

namespace xml::detail {

int32_t PlatformCompareTextIgnoreCase(std::u16string_view A, std::u16string_view B) {
  // Names handed to this are far shorter than INT_MAX units; clamping keeps the call defined.
  const int LenA = A.size() > INT_MAX ? INT_MAX : static_cast<int>(A.size());
  const int LenB = B.size() > INT_MAX ? INT_MAX : static_cast<int>(B.size());
  const int Result = CompareStringOrdinal(reinterpret_cast<LPCWCH>(A.data()), LenA,
                                          reinterpret_cast<LPCWCH>(B.data()), LenB, TRUE);
  // CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN are 1, 2, 3. 0 means the call failed; two
  // different names must not then look equal, so fall back to a plain ordinal order.
  if (Result != 0) return Result - CSTR_EQUAL;
  const int32_t Plain = A.compare(B);
  return Plain < 0 ? -1 : (Plain > 0 ? 1 : 0);
}

}  // namespace xml::detail
