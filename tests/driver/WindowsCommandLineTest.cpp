/*
 * Checks SplitWindowsCommandLine against cases of the Windows argument rules. It also checks that
 * QuoteWindowsArgument yields text that splits back into the same pieces, leaving plain arguments
 * as they are.
 */
#include "driver/platform/WindowsCommandLine.h"

#include <gtest/gtest.h>

#include "tests/driver/FakePlatform.h"

namespace taskhelper {
namespace {

using Args = std::vector<std::u16string>;

TEST(WindowsCommandLine, SplitsByTheRuntimeRules) {
  const std::pair<const char16_t*, Args> Cases[] = {
      {u"/delete /tn Quorvane-a_b /f", {u"/delete", u"/tn", u"Quorvane-a_b", u"/f"}},
      {u"/create /xml \"C:\\Program Files\\Q\\synctask.xml\" /tn TVK",
       {u"/create", u"/xml", u"C:\\Program Files\\Q\\synctask.xml", u"/tn", u"TVK"}},
      {u"  a\t\tb  ", {u"a", u"b"}},
      {u"\"\"", {u""}},
      {u"a\\\\\"b c\"", {u"a\\b c"}},  // 2n backslashes + quote: n backslashes, quote groups
      {u"a\\\"b", {u"a\"b"}},          // 2n+1: n backslashes and a literal quote
      {u"a\\b\\\\c", {u"a\\b\\\\c"}},  // backslashes elsewhere are literal
      {u"\"a \"\"b\"", {u"a \"b"}},    // "" inside quotes is a quote
      {u"\"unterminated arg", {u"unterminated arg"}},
      {u"", {}},
  };
  // Narrow(Line) in the failure message identifies which case failed.
  for (const auto& [Line, Expected] : Cases)
    EXPECT_EQ(SplitWindowsCommandLine(Line), Expected) << Narrow(Line);
}

TEST(WindowsCommandLine, QuotingRoundTripsThroughSplitting) {
  // The pieces cover an empty argument, blanks, a tab, an inner quote, a trailing backslash that
  // would otherwise escape a closing quote, and backslashes before a quote.
  const std::u16string Pieces[] = {u"plain",           u"",          u"with blank",
                                   u"tab\there",       u"quote\"in", u"C:\\dir with blank\\",
                                   u"back\\\\slash\"", u"/create"};
  std::u16string Line;
  Args Expected;
  for (const std::u16string& Piece : Pieces) {
    // Pieces are joined by single blanks. The round trip holds only if each quoted piece comes
    // back as exactly one argument, in order.
    if (!Line.empty()) Line += u' ';
    Line += QuoteWindowsArgument(Piece);
    Expected.push_back(Piece);
  }
  EXPECT_EQ(SplitWindowsCommandLine(Line), Expected);
  // A plain argument stays unquoted, so lines such as "/delete /tn name /f" are written as they
  // are, while a blank forces quotes.
  EXPECT_EQ(QuoteWindowsArgument(u"/create"), u"/create");
  EXPECT_EQ(QuoteWindowsArgument(u"a b"), u"\"a b\"");
}

}  // namespace
}  // namespace taskhelper
