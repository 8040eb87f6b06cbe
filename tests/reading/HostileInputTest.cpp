// Input the parser must survive: markup cut anywhere, odd encodings, very deep nesting and very
// long text. It never crashes, hangs or reads out of bounds; what it builds is a sound tree, and
// a document cut inside its root element never passes without a message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/reading/ParseTestSupport.h"
#include "tests/support/TreeInvariants.h"

namespace xml::test {
namespace {

bool HasWarning(const TParsedDocument& AParsed) {
  for (const std::string& M : AParsed.AllMessages)
    if (M.rfind("warn:", 0) == 0 || M.rfind("fail:", 0) == 0) return true;
  return false;
}

TEST(HostileInput, MalformedMarkupIsReportedAndLeavesASoundTree) {
  const std::string Inputs[] = {
      "<",
      "<<<<",
      "<!",
      "<!-",
      "<!--",
      "<![CDATA[",
      "<![CDATA[x]]",
      "<?",
      "<?xml",
      "<?xml version",
      "<?xml version='1.0'",
      "</",
      "</a>",
      "<a",
      "<a ",
      "<a b",
      "<a b=",
      "<a b='",
      "<a b='1",
      "<a b='1' /",
      "<a>",
      "<a><b>",
      "<a></",
      "<a>&",
      "<a><!-- x",
      "<a><?pi",
      "<a><![CDATA[",
      "<!DOCTYPE",
      "<!DOCTYPE r",
      "<!DOCTYPE r [",
      "<!DOCTYPE r [<!DOCTYPE s [",
      "<!DOCTYPE r [<!DOCTYPE s [<!DOCTYPE t [>]>]>]>",
      "<!DOCTYPE r PUBLIC",
      "<!DOCTYPE r PUBLIC 'x",
      "<!ENTITY",
      "<!ENTITY e",
      "<!ENTITY e '",
      "<!ELEMENT",
      "<!ATTLIST a",
      "<!NOTATION n",
      std::string(1000, '\0'),
      std::string("<a>\0\0\0</a", 10),
      std::string("\0\0\xFE\xFF\0\0\0<", 8),  // UTF-32: refused
      "\xC3",
  };
  for (const std::string& Input : Inputs) {
    for (const TParseSettings Settings :
         {TParseSettings{}, TParseSettings{xfPreserve, true, true}}) {
      SCOPED_TRACE(testing::PrintToString(Input));
      const TParsedDocument Parsed(Input, Settings);
      EXPECT_EQ(TreeFault(*Parsed.Doc), "");
      EXPECT_TRUE(HasWarning(Parsed));
    }
  }
}

TEST(HostileInput, EveryConstructCutAtEveryByte) {
  const std::string Document =
      "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n"
      "<?xml-stylesheet href='s.xsl'?>\n"
      "<!DOCTYPE r PUBLIC 'id' \"r.dtd\" [\n"
      "  <!ELEMENT r (a|b)*>\n  <!ATTLIST a x CDATA #IMPLIED>\n"
      "  <!ENTITY e 'v' \"w\">\n  <!NOTATION n SYSTEM 'n'>\n  <!-- c --> <?pi d?>\n]>\n"
      "<!-- before -->\n"
      "<r xmlns='urn:x'  a = \"1\" b='&amp;'>\n"
      "  text &amp; more <a x='1'/>\n"
      "  <b><![CDATA[<raw>]]></b><c>caf\xC3\xA9</c><?target data?>\n"
      "  <d><e><f/></e></d>\n"
      "</r>\n"
      "<!-- after -->\n";
  // From the root's first name byte to its end tag's ">" (a lone "<" at the end is no markup).
  const size_t RootStart = Document.find("<r ") + 1;
  const size_t RootEnd = Document.find("</r>") + 4;
  for (size_t Length = 0; Length <= Document.size(); ++Length) {
    for (const TParseSettings Settings :
         {TParseSettings{}, TParseSettings{xfPreserve}, TParseSettings{xfCompact, true}}) {
      SCOPED_TRACE("cut at " + std::to_string(Length));
      const TParsedDocument Parsed(Document.substr(0, Length), Settings);
      EXPECT_EQ(TreeFault(*Parsed.Doc), "");
      if (Length > RootStart && Length < RootEnd) {
        EXPECT_TRUE(HasWarning(Parsed));
      }
    }
  }
  // The whole document reads without a complaint.
  EXPECT_FALSE(HasWarning(TParsedDocument(Document)));
}

TEST(HostileInput, Utf16WithOddAndEvenByteCounts) {
  std::string Utf16 = "\xFF\xFE";
  for (const char C : std::string("<a>x</a>")) {
    Utf16 += C;
    Utf16 += '\0';
  }
  for (const std::string& Input : {Utf16, Utf16 + "\x41", Utf16.substr(0, Utf16.size() - 1)}) {
    SCOPED_TRACE(Input.size());
    const TParsedDocument Parsed(Input);
    EXPECT_EQ(TreeFault(*Parsed.Doc), "");
    ASSERT_NE(Parsed.Doc->Root(), nullptr);
    EXPECT_EQ(Parsed.Doc->Root()->Name(), "a");
    EXPECT_EQ(Parsed.Doc->Root()->Value(), "x");
  }
  // A mark and half a unit, or a mark alone: nothing to read.
  EXPECT_EQ(TParsedDocument("\xFF\xFE<").Doc->RootNodeCount(), 0);
  EXPECT_EQ(TParsedDocument("\xEF\xBB\xBF").Doc->RootNodeCount(), 0);
}

// A chain of elements nested ADepth levels: the content of each is the next.
std::string NestedElements(int32_t ADepth, bool AClosed) {
  std::string Text;
  Text.reserve(7 * static_cast<size_t>(ADepth));
  for (int32_t I = 0; I < ADepth; ++I) Text += "<e>";
  if (AClosed)
    for (int32_t I = 0; I < ADepth; ++I) Text += "</e>";
  return Text;
}

int32_t DepthOfChain(const TXmlDocument& ADoc) {
  int32_t Depth = 0;
  for (const TXmlNode* Node = ADoc.Root(); Node->NodeCount() > 0; Node = Node->Nodes(0)) ++Depth;
  return Depth;
}

TEST(HostileInput, AMillionNestedElementsLoadWithoutRecursion) {
  constexpr int32_t cDepth = 1000000;
  auto Doc = TXmlDocument::Create();
  int64_t Messages = 0;
  Doc->SetOnDebugOut([&Messages](TObject*, TWarnStyle, const Utf8String&) { ++Messages; });
  Doc->ReadFromString(NestedElements(cDepth, true));
  EXPECT_EQ(DepthOfChain(*Doc), cDepth - 1);
  EXPECT_EQ(Messages, 1);  // the note that a text without a declaration is read as UTF-8

  // Left open: the innermost reports the end of the stream, each of the others a level
  // mismatch, and everything read stays.
  Messages = 0;
  Doc->ReadFromString(NestedElements(cDepth, false));
  EXPECT_EQ(DepthOfChain(*Doc), cDepth - 1);
  EXPECT_EQ(Messages, 1 + 1 + (cDepth - 1));
}

TEST(HostileInput, OneHundredMegabytesOfText) {
  const size_t cLength = 100u << 20;
  std::string Text = "<r>";
  Text.append(cLength, 'x');
  Text += "</r>";
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString(Text);
  ASSERT_NE(Doc->Root(), nullptr);
  EXPECT_EQ(static_cast<const TCharData*>(Doc->Root()->Nodes(0))->StoredText().size(), cLength);
}

}  // namespace
}  // namespace xml::test
