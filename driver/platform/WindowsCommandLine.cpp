#include "driver/platform/WindowsCommandLine.h"

namespace taskhelper {

std::u16string QuoteWindowsArgument(const std::u16string& AArgument) {
  if (!AArgument.empty() && AArgument.find_first_of(u" \t\n\v\"") == std::u16string::npos)
    return AArgument;
  return AlwaysQuotedWindowsArgument(AArgument);
}

std::u16string AlwaysQuotedWindowsArgument(const std::u16string& AArgument) {
  std::u16string Result = u"\"";
  size_t Backslashes = 0;
  for (char16_t C : AArgument) {
    if (C == u'\\') {
      ++Backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they are literal.
    if (C == u'"') Result.append(Backslashes * 2 + 1, u'\\');
    else Result.append(Backslashes, u'\\');
    Backslashes = 0;
    Result += C;
  }
  Result.append(Backslashes * 2, u'\\');  // they precede the closing quote
  Result += u'"';
  return Result;
}

std::vector<std::u16string> SplitWindowsCommandLine(const std::u16string& ALine) {
  std::vector<std::u16string> Arguments;
  std::u16string Current;
  bool InArgument = false;
  bool InQuotes = false;
  for (size_t I = 0; I < ALine.size(); ++I) {
    const char16_t C = ALine[I];
    if (C == u'\\') {
      size_t Count = 0;
      while (I < ALine.size() && ALine[I] == u'\\') {
        ++Count;
        ++I;
      }
      InArgument = true;
      if (I < ALine.size() && ALine[I] == u'"') {
        Current.append(Count / 2, u'\\');
        if (Count % 2 == 1) {
          Current += u'"';  // an escaped quote
          continue;
        }
      } else {
        Current.append(Count, u'\\');
      }
      --I;  // the loop's step moves on to the character after the backslashes
      continue;
    }
    if (C == u'"') {
      InArgument = true;
      if (InQuotes && I + 1 < ALine.size() && ALine[I + 1] == u'"') {
        Current += u'"';  // "" inside quotes is one literal quote
        ++I;
      } else {
        InQuotes = !InQuotes;
      }
      continue;
    }
    if ((C == u' ' || C == u'\t') && !InQuotes) {
      if (InArgument) Arguments.push_back(std::move(Current));
      Current.clear();
      InArgument = false;
      continue;
    }
    InArgument = true;
    Current += C;
  }
  if (InArgument) Arguments.push_back(std::move(Current));
  return Arguments;
}

}  // namespace taskhelper
