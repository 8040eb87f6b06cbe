#pragma once
// Formatting of the parser's debug messages. The message texts keep their printf-style "%s" and
// "%d" placeholders; the arguments fill them in order, whatever their integer width.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "xml/base/Types.h"

namespace xml::detail {

inline void AppendArgument(Utf8String& AOut, std::string_view AText) {
  AOut += AText;
}
inline void AppendArgument(Utf8String& AOut, const char* AText) {
  AOut += AText;
}
inline void AppendArgument(Utf8String& AOut, const Utf8String& AText) {
  AOut += AText;
}
// A single byte read from the input. The end of the stream reads as 0 and prints as nothing.
inline void AppendArgument(Utf8String& AOut, char AByte) {
  if (AByte != 0) AOut += AByte;
}
template <class TInt>
requires(std::is_integral_v<TInt> && !std::is_same_v<TInt, char> &&
         !std::is_same_v<TInt, bool>) void AppendArgument(Utf8String& AOut, TInt ANumber) {
  AOut += std::to_string(ANumber);
}

inline void AppendFormatted(Utf8String& AOut, std::string_view AFormat) {
  AOut += AFormat;
}

template <class TFirst, class... TRest>
void AppendFormatted(Utf8String& AOut, std::string_view AFormat, const TFirst& AFirst,
                     const TRest&... ARest) {
  for (size_t I = 0; I + 1 < AFormat.size(); ++I) {
    if (AFormat[I] == '%' && (AFormat[I + 1] == 's' || AFormat[I + 1] == 'd')) {
      AOut += AFormat.substr(0, I);
      AppendArgument(AOut, AFirst);
      AppendFormatted(AOut, AFormat.substr(I + 2), ARest...);
      return;
    }
  }
  AOut += AFormat;  // more arguments than placeholders: the rest are ignored
}

// AFormat with its "%s" and "%d" placeholders replaced by AArgs in order.
template <class... TArgs>
Utf8String FormatMessage(std::string_view AFormat, const TArgs&... AArgs) {
  Utf8String Result;
  Result.reserve(AFormat.size() + 16 * sizeof...(AArgs));
  AppendFormatted(Result, AFormat, AArgs...);
  return Result;
}

}  // namespace xml::detail
