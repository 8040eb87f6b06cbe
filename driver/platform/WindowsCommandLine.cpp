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

namespace {

// One split of a parameter line: the arguments so far and the one being read.
class TCommandLineSplit {
 public:
  explicit TCommandLineSplit(const std::u16string& ALine) : FLine(ALine) {}

  std::vector<std::u16string> Run() {
    while (FAt < FLine.size()) {
      const char16_t C = FLine[FAt];
      if (C == u'\\') {
        ReadBackslashes();
      } else if (C == u'"') {
        ReadQuote();
      } else if ((C == u' ' || C == u'\t') && !FInQuotes) {
        EndArgument();
        ++FAt;
      } else {
        FInArgument = true;
        FCurrent += C;
        ++FAt;
      }
    }
    EndArgument();
    return std::move(FArguments);
  }

 private:
  // A run of backslashes is literal, unless a double quote follows: then each pair of them is
  // one backslash, and an odd one left over escapes the quote.
  void ReadBackslashes() {
    size_t Count = 0;
    for (; FAt < FLine.size() && FLine[FAt] == u'\\'; ++FAt) ++Count;
    FInArgument = true;
    if (FAt == FLine.size() || FLine[FAt] != u'"') {
      FCurrent.append(Count, u'\\');
      return;
    }
    FCurrent.append(Count / 2, u'\\');
    if (Count % 2 == 1) {
      FCurrent += u'"';  // an escaped quote
      ++FAt;
    }
  }

  // A double quote opens or closes a quoted part; "" inside one is one literal quote.
  void ReadQuote() {
    FInArgument = true;
    if (FInQuotes && FAt + 1 < FLine.size() && FLine[FAt + 1] == u'"') {
      FCurrent += u'"';
      FAt += 2;
      return;
    }
    FInQuotes = !FInQuotes;
    ++FAt;
  }

  void EndArgument() {
    if (FInArgument) FArguments.push_back(std::move(FCurrent));
    FCurrent.clear();
    FInArgument = false;
  }

  const std::u16string& FLine;
  size_t FAt = 0;
  std::vector<std::u16string> FArguments;
  std::u16string FCurrent;
  bool FInArgument = false;  // also for an argument that is empty quotes
  bool FInQuotes = false;
};

}  // namespace

std::vector<std::u16string> SplitWindowsCommandLine(const std::u16string& ALine) {
  return TCommandLineSplit(ALine).Run();
}

}  // namespace taskhelper
