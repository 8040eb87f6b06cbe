// Reading elements, attributes, text and the markup inside elements: the tree the parser builds
// and the messages it posts, for well-formed and for malformed markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reading/ParseTestSupport.h"

namespace xml::test {
namespace {

// A row of the element table: the input, the parse settings, the expected dumped tree and the
// expected message lines in order.
struct TTreeCase {
  const char* Title;
  std::string Input;
  TParseSettings Settings;
  std::string Tree;
  std::vector<std::string> Messages;
};

// cCompact is the default that drops blank-only text. cPreserve keeps blanks as WhiteSpace nodes.
// cFix sets the second field, which the repair rows below rely on.
const TParseSettings cCompact{};
const TParseSettings cPreserve{xfPreserve};
const TParseSettings cFix{xfCompact, true};

// Positions in messages are offsets into Input, and lines count from zero. For example, "<a
// b='1'/>" hints at pos 5, where b begins after the two blanks. In the repair rows, an element
// left open stays in the tree but its content becomes its siblings. When the end tag names a
// higher ancestor, the open element moves up to that ancestor. An end tag naming no ancestor is
// only reported, and the real </r> is then left over at the top level.
const TTreeCase cTreeCases[] = {
    {"references stay as written",
     "<a>x &amp; y</a>",
     cCompact,
     "Element a\n  CharData [x &amp; y]\n",
     {}},
    {"blanks around the equals sign",
     "<a b = 'c'/>",
     cCompact,
     "Element a\n  Attribute b=[c]\n",
     {}},
    {"two blanks before an attribute",
     "<a  b='1'/>",
     cCompact,
     "Element a\n  Attribute b=[1]\n",
     {"hint: non-default chardata at line 0 (pos 5)"}},
    {"two blanks kept when preserving",
     "<a  b='1'/>",
     cPreserve,
     "Element a\n  WhiteSpace [  ]\n  Attribute b=[1]\n",
     {"hint: non-default chardata at line 0 (pos 5)"}},
    {"line break before the tag end",
     "<a b='1'\n  c='2'\n/>",
     cCompact,
     "Element a\n  Attribute b=[1]\n  Attribute c=[2]\n",
     {"hint: non-default chardata at line 1 (pos 12)",
      "hint: non-default chardata at line 2 (pos 18)"}},
    {"text trimmed", "<a>  x  </a>", cCompact, "Element a\n  CharData [x]\n", {}},
    {"text and its blanks when preserving",
     "<a>  x  </a>",
     cPreserve,
     "Element a\n  WhiteSpace [  ]\n  CharData [x]\n  WhiteSpace [  ]\n",
     {}},
    {"blank-only text leaves no node",
     "<a><b/>\n<c/></a>",
     cCompact,
     "Element a\n  Element b\n  Element c\n",
     {}},
    {"blank-only text is one node when preserving",
     "<a><b/>\n \n<c/></a>",
     cPreserve,
     "Element a\n  Element b\n  WhiteSpace [\n \n]\n  Element c\n",
     {}},
    {"comment, CDATA and instruction keep their text",
     "<r><!-- a -- b --><![CDATA[<x>]]><?php echo 1 ?></r>",
     cCompact,
     "Element r\n  Comment [ a -- b ]\n  CData [<x>]\n  Instruction [php echo 1 ]\n",
     {}},
    {"end tag with another name still closes",
     "<a>text</b>",
     cCompact,
     "Element a\n  CharData [text]\n",
     {"warn: begin and end tag mismatch: \"a\" and \"b\" at line 0 (pos 11)"}},
    {"unquoted value dropped",
     "<a b=1 c='2'/>",
     cCompact,
     "Element a\n  Attribute b=[]\n  Attribute c=[2]\n",
     {"warn: quote char expected at pos 6"}},
    {"unquoted value read up to a space when repairing",
     "<a b=1 c='2'/>",
     cFix,
     "Element a\n  Attribute b=[1]\n  Attribute c=[2]\n",
     {"warn: quote char expected at pos 6"}},
    {"stray quote skipped",
     "<a ' b='1'/>",
     cCompact,
     "Element a\n  Attribute b=[1]\n",
     {"warn: illegal quote at pos 4"}},
    {"declaration inside an element",
     "<a><?xml version='1.0'?></a>",
     cCompact,
     "Element a\nCharData [version='1.0'?>]\n",
     {"warn: illegal tag (\"Declaration\") at pos 8",
      "warn: unsupported tag (\"EndTag\") at pos 26"}},
    {"document cut inside nested elements",
     "<r><a>",
     cCompact,
     "Element r\n  Element a\n",
     {"fail: stream terminated prematurely at pos 6",
      "warn: level mismatch between subnode \"a\" and endnode \"nil\" at line 0 (pos 6)"}},
    {"document cut right after an end tag",
     "<r><a></a>",
     cCompact,
     "Element r\n  Element a\n",
     {"fail: stream terminated prematurely at pos 10"}},
    {"end tag cut before its >",
     "<r>x</r",
     cCompact,
     "Element r\n  CharData [x]\n",
     {"warn: stream terminated prematurely at pos 7"}},
    {"attribute list cut after a blank",
     "<a b='1' ",
     cCompact,
     "Element a\n  Attribute b=[1]\n",
     {"warn: illegal end tag (\"\") at line 0 (streampos 9)"}},
    {"start tag not ended by > or />",
     "<a b='1'/x><c/>",
     cCompact,
     "Element a\n  Attribute b=[1]\nCharData [>]\nElement c\n",
     {"warn: illegal end tag (\"x\") at line 0 (streampos 10)"}},
    {"declaration not ended by ?>",
     "<?xml version='1.0'><a/>",
     cCompact,
     "Declaration xml\n  Attribute version=[1.0]\nElement a\n",
     {"warn: illegal end tag (\">\") at line 0 (streampos 20)"}},
    {"unknown <! form inside an element",
     "<r><!x></r>",
     cCompact,
     "Element r\nCharData [>]\n",
     {"fail: illegal tag (\"x\") at pos 6", "warn: illegal tag (\"Error\") at pos 6",
      "warn: unsupported tag (\"EndTag\") at pos 9"}},
    {"a control byte in a tag separates like a blank",
     "<r><a \x01><b y=''/></a></r>",
     cCompact,
     "Element r\n  Element a\n    Element b\n      Attribute y=[]\n",
     {"hint: non-default chardata at line 0 (pos 8)"}},
    {"an attribute without value ends at the end of the tag",
     "<a b><c/></a>",
     cCompact,
     "Element a\n  Attribute b=[]\n  Element c\n",
     {"warn: attribute \"b\" has no value at pos 4"}},
    {"a start tag left open ends where the next tag begins",
     "<r><a b<c/></r>",
     cCompact,
     "Element r\n  Element a\n    Attribute b=[]\n  Element c\n",
     {"warn: attribute \"b\" has no value at pos 7",
      "warn: illegal end tag (\"<\") at line 0 (streampos 7)"}},
    {"repair: an element left open is closed behind its content",
     "<r><p><br>x</p></r>",
     cFix,
     "Element r\n  Element p\n    Element br\n    CharData [x]\n",
     {"warn: begin and end tag mismatch: \"br\" and \"p\" at line 0 (pos 15)",
      "hint: parent0 = \"p\", this endtag = \"p\": maybe \"br\" should be closed",
      "warn: level mismatch between subnode \"br\" and endnode \"p\" at line 0 (pos 15)",
      "info: correctly closed node \"br\" at pos 0"}},
    {"repair: an element moves up to the ancestor the end tag names",
     "<r><a><b><c></a></r>",
     cFix,
     "Element r\n  Element a\n    Element b\n    Element c\n",
     {"warn: begin and end tag mismatch: \"c\" and \"a\" at line 0 (pos 16)",
      "info: moving node \"c\" from parent \"b\" to grandparent \"a\"",
      "hint: parent1 = \"a\", this endtag = \"a\": maybe \"c\" should be closed",
      "warn: level mismatch between subnode \"c\" and endnode \"a\" at line 0 (pos 16)",
      "warn: level mismatch between subnode \"b\" and endnode \"a\" at line 0 (pos 16)"}},
    {"repair: an end tag that names no ancestor",
     "<r><a></x></r>",
     cFix,
     "Element r\n  Element a\n",
     {"warn: begin and end tag mismatch: \"a\" and \"x\" at line 0 (pos 10)",
      "warn: level mismatch between subnode \"a\" and endnode \"r\" at line 0 (pos 10)",
      "warn: unsupported tag (\"EndTag\") at pos 12"}},
};

// One pass per row; the title identifies a failing row among the many sharing this test.
TEST(ElementParsing, BuildsTheTreeAndReportsWhatItCannotRead) {
  for (const TTreeCase& Case : cTreeCases) {
    SCOPED_TRACE(Case.Title);
    const TParsedDocument Parsed(Case.Input, Case.Settings);
    EXPECT_EQ(Parsed.Tree(), Case.Tree);
    EXPECT_EQ(Parsed.Messages(), Case.Messages);
  }
}

TEST(ElementParsing, RecordsQuoteAndClosingStylesAndTheValueChild) {
  const TParsedDocument Short("<a b = 'c'/>");
  const auto* A = static_cast<const TElement*>(Short.Root());
  // A self-closing tag records ncClose, and a separate end tag records ncFull below.
  EXPECT_EQ(A->NodeClosingStyle(), ncClose);
  EXPECT_EQ(A->Attributes(0)->CoreValue()->QuoteStyle(), qsApos);

  const TParsedDocument Full("<a b=\"c\"></a>");
  Full.Doc->SetNodeClosingStyle(ncDefault);  // let the element's own style show
  const auto* B = static_cast<const TElement*>(Full.Root());
  EXPECT_EQ(B->NodeClosingStyle(), ncFull);
  EXPECT_EQ(B->Attributes(0)->CoreValue()->QuoteStyle(), qsQuote);

  // The value is the first text (or CDATA) of the content; references resolve when it is read.
  const TParsedDocument Text("<a>x &amp; y<b/>z</a>");
  EXPECT_EQ(Text.Root()->Value(), "x & y");
  // With preserving on, the blanks before b and around x are nodes too, which shifts the value's
  // index.
  const TParsedDocument Preserved("<a  b='1'>  x  <![CDATA[c]]></a>", {xfPreserve});
  const auto* P = static_cast<const TContainerNode*>(Preserved.Root());
  EXPECT_EQ(P->DirectNodeCount(), 2);
  EXPECT_EQ(P->ValueIndex(), 3);  // blanks, attribute, blanks, then "x"
  EXPECT_EQ(P->Value(), "x");
  // The comment is skipped: CDATA as the first content gives the value, and the tail text after it
  // does not count.
  const TParsedDocument CData("<a><!--c--><![CDATA[1 < 2]]>tail</a>");
  EXPECT_EQ(CData.Root()->Value(), "1 < 2");
}

TEST(ElementParsing, FiresEventsInReadingOrder) {
  auto Doc = TXmlDocument::Create();
  std::vector<std::string> Events;
  // Attributes and comments announce themselves before their name or text is read.
  auto Label = [](TXmlNode* N) {
    return N->ElementTypeName() + std::string(":") + (N->AsCharData() ? N->Value() : N->Name());
  };
  Doc->SetOnNodeNew([&](TObject*, TXmlNode* N) { Events.push_back("new " + Label(N)); });
  Doc->SetOnNodeLoaded([&](TObject*, TXmlNode* N) { Events.push_back("loaded " + Label(N)); });
  // The progress position is the number of characters read so far. "<r a='1'>t<c/>" is 14 long, so
  // "at 14" comes after <c/> is read but before its loaded event. 26 is the whole input, reported
  // before r loads and again at the end.
  Doc->SetOnProgress(
      [&](TObject*, int64_t Position) { Events.push_back("at " + std::to_string(Position)); });
  Doc->ReadFromString("<r a='1'>t<c/><!--x--></r>");
  // Expected order: every node gets new before loaded, and each child loads before its parent.
  const std::vector<std::string> Expected = {"new Element:r",
                                             "new Attribute:",
                                             "loaded Attribute:a",
                                             "new CharData:t",
                                             "loaded CharData:t",
                                             "new Element:c",
                                             "at 14",
                                             "loaded Element:c",
                                             "new Comment:",
                                             "loaded Comment:x",
                                             "at 26",
                                             "loaded Element:r",
                                             "at 26"};
  EXPECT_EQ(Events, Expected);
}

TEST(ElementParsing, AHandlerCanStopTheParse) {
  auto Doc = TXmlDocument::Create();
  Doc->SetOnNodeLoaded([&Doc](TObject*, TXmlNode* N) {
    // The flag is set from inside the loaded handler, so the parse stops right after the node
    // named stop.
    if (N->Name() == "stop") Doc->SetAbortParsing(true);
  });
  Doc->ReadFromString("<r><a/><stop/><b/></r><!--after-->");
  // The content loops end after the node that set the flag; each enclosing element then hands
  // an unfinished result up, and the top level stops too.
  EXPECT_EQ(DumpTree(*Doc), "Element r\n  Element a\n  Element stop\n");

  // Stopping at the root element leaves what follows it unread.
  Doc->SetOnNodeLoaded([&Doc](TObject*, TXmlNode* N) {
    // The handler is replaced, and this time the flag is set only when the root element itself has
    // loaded.
    if (N == Doc->Root()) Doc->SetAbortParsing(true);
  });
  // The second read replaces the earlier tree. The dump shows only the new document, cut after r.
  Doc->ReadFromString("<r><a/></r><!--after--><b/>");
  EXPECT_EQ(DumpTree(*Doc), "Element r\n  Element a\n");
}

}  // namespace
}  // namespace xml::test
