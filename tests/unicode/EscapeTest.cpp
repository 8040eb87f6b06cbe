#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/unicode/Escape.h"

namespace xml {
namespace {

using namespace std::string_literals;

TEST(Escape, EscapesAllFiveMarkupCharacters) {
  const struct {
    std::string In, Out;
  } Cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a<b & 'c'", "a&lt;b &amp; &apos;c&apos;"},
      {"say \"hi\" > 2", "say &quot;hi&quot; &gt; 2"},
      {"&amp;", "&amp;amp;"},  // an existing reference is escaped again
      {"<<>>", "&lt;&lt;&gt;&gt;"},
      {"\xC3\xA9<\xE2\x82\xAC", "\xC3\xA9&lt;\xE2\x82\xAC"},  // multi-byte UTF-8 untouched
      {"a\0<"s, "a\0&lt;"s},
  };
  for (const auto& C : Cases) EXPECT_EQ(xmlEscapeMarkup(C.In), C.Out) << C.In;
}

TEST(Escape, UnescapingGivesBackWhatWasEscaped) {
  for (const std::string S :
       {"&amp;", "x < y && z", "AT&T", "&#65;", "&ver;", "'\"<>&", "&&;;", "&", ";"}) {
    EXPECT_EQ(xmlUnescapeMarkup(xmlEscapeMarkup(S)), S) << S;
    EXPECT_FALSE(xmlHasNonStandardReferences(xmlEscapeMarkup(S))) << S;
  }
}

TEST(Escape, ReplacesPredefinedReferencesAndFlagsOthers) {
  const struct {
    std::string In, Out;
    bool NonStandard;
  } Cases[] = {
      {"", "", false},
      {"no references; here", "no references; here", false},
      {"x &lt; y &amp;&amp; z", "x < y && z", false},
      {"&lt;&gt;&apos;&quot;&amp;", "<>'\"&", false},
      {"&amp;lt;", "&lt;", false},  // replaced once, not resolved again
      {"AT&T", "AT&T", false},      // no ";" follows
      {"&a&lt;", "&a<", false},     // another "&" comes before any ";"
      {"&&amp;", "&&", false},
      {"tail &", "tail &", false},
      {"&#65;", "&#65;", true},  // numeric references stay undecoded
      {"&#x41;", "&#x41;", true},
      {"&LT;", "&LT;", true},  // names are compared with case
      {"&;", "&;", true},
      {"a&b;c&lt;", "a&b;c<", true},
      {"&unknown; &lt;", "&unknown; <", true},
  };
  for (const auto& C : Cases) {
    bool NonStandard = !C.NonStandard;  // must be overwritten either way
    EXPECT_EQ(xmlReplaceReferences(C.In, NonStandard), C.Out) << C.In;
    EXPECT_EQ(NonStandard, C.NonStandard) << C.In;
    EXPECT_EQ(xmlUnescapeMarkup(C.In), C.Out) << C.In;
    EXPECT_EQ(xmlHasNonStandardReferences(C.In), C.NonStandard) << C.In;
  }
}

TEST(Escape, DeclaredEntitiesComeFromTheLookup) {
  std::vector<std::string> Asked;
  const TEntityLookup Lookup = [&Asked](const Utf8String& R) -> Utf8String {
    Asked.push_back(R);
    if (R == "&ver;") return "1.2";
    if (R == "&ref;") return "&lt;&other;";
    return "";
  };
  bool NonStandard = false;
  EXPECT_EQ(xmlReplaceReferences("Version &ver;", NonStandard, Lookup), "Version 1.2");
  EXPECT_TRUE(NonStandard);
  // The replacement text goes in as it is, without resolving references inside it.
  EXPECT_EQ(xmlReplaceReferences("[&ref;]", NonStandard, Lookup), "[&lt;&other;]");
  // An entity the lookup does not know (or whose text is empty) stays in place.
  EXPECT_EQ(xmlReplaceReferences("&none; &amp;", NonStandard, Lookup), "&none; &");
  EXPECT_TRUE(NonStandard);
  // Predefined references never reach the lookup.
  EXPECT_EQ(Asked, (std::vector<std::string>{"&ver;", "&ref;", "&none;"}));
  // Without a lookup, only the predefined ones are replaced.
  EXPECT_EQ(xmlReplaceReferences("&ver;&gt;", NonStandard), "&ver;>");
}

TEST(Escape, TextWithNothingToReplaceIsHandedBackWithoutACopy) {
  const std::string Long(100, 'x');  // beyond any small-string buffer
  std::string A = Long;
  const char* Data = A.data();
  const std::string Escaped = xmlEscapeMarkup(std::move(A));
  EXPECT_EQ(Escaped.data(), Data);

  std::string B = Long;
  Data = B.data();
  bool NonStandard = true;
  EXPECT_EQ(xmlReplaceReferences(std::move(B), NonStandard).data(), Data);
  EXPECT_FALSE(NonStandard);

  std::string C = Long;
  Data = C.data();
  EXPECT_EQ(xmlUnescapeMarkup(std::move(C)).data(), Data);
}

TEST(Blanks, TrimCutsBlankBytesAtBothEnds) {
  const struct {
    std::string In, Out;
  } Cases[] = {
      {"\t a b \n", "a b"},
      {"   ", ""},
      {"", ""},
      {"a", "a"},
      {" a", "a"},
      {"\x00\x1f\x61\x20\x00"s, "a"},  // every byte up to 0x20 is blank ("\x61" is "a")
      // DEL and the bytes of UTF-8 sequences (here a no-break space) are not blank.
      {"\x7f\x61\xC2\xA0", "\x7f\x61\xC2\xA0"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(xmlTrim(C.In), C.Out) << C.In;
    bool WasTrimmed = false;
    EXPECT_EQ(xmlTrim(C.In, WasTrimmed), C.Out);
    EXPECT_EQ(WasTrimmed, C.Out.size() < C.In.size()) << C.In;
  }
}

TEST(Blanks, SplitKeepsEveryByte) {
  const struct {
    std::string In, Leading, Core, Trailing;
  } Cases[] = {
      {"  ab ", "  ", "ab", " "},
      {"   ", "   ", "", ""},
      {"", "", "", ""},
      {"a b", "", "a b", ""},
      {"\n\tx\r\n", "\n\t", "x", "\r\n"},
  };
  for (const auto& C : Cases) {
    std::string Leading = "?", Core = "?", Trailing = "?";
    xmlSplitBlanks(C.In, Leading, Core, Trailing);
    EXPECT_EQ(Leading, C.Leading) << C.In;
    EXPECT_EQ(Core, C.Core) << C.In;
    EXPECT_EQ(Trailing, C.Trailing) << C.In;
  }
  // The input may also be one of the outputs.
  std::string S = " core ", Core, Trailing;
  xmlSplitBlanks(S, S, Core, Trailing);
  EXPECT_EQ(S + "|" + Core + "|" + Trailing, " |core| ");
}

TEST(Blanks, CommasToPoints) {
  EXPECT_EQ(xmlCommasToPoints("1,5"), "1.5");
  EXPECT_EQ(xmlCommasToPoints(",1,,2,"), ".1..2.");
  EXPECT_EQ(xmlCommasToPoints("1.5"), "1.5");
}

}  // namespace
}  // namespace xml
