// Text nodes: storage in escaped form, values with the document's line ends, the kinds of
// character data, attributes, and the declaration's pseudo-attributes.
#include "xml/model/CharData.h"

#include <gtest/gtest.h>

#include "tests/model/ModelTestSupport.h"

namespace xml {
namespace {

class CharDataTest : public ::testing::Test {
 protected:
  // A fresh document per test, so a line-end style set in one test does not carry into the next.
  std::unique_ptr<TXmlDocument> Doc = TXmlDocument::Create();
};

TEST_F(CharDataTest, NewNodesReadTheirKindAsName) {
  TCharData Text(Doc.get());
  TWhiteSpace Blanks(Doc.get());
  TInstruction Instruction(Doc.get());
  TConditionalSection Section(Doc.get());
  EXPECT_EQ(Text.Value(), "");
  EXPECT_EQ(Text.Name(), "CharData");
  EXPECT_EQ(Blanks.Name(), "WhiteSpace");
  EXPECT_EQ(Blanks.ElementType(), xeWhiteSpace);
  EXPECT_EQ(Instruction.Name(), "PI");
  // A conditional section reports itself as a comment, both by name and by element type.
  EXPECT_EQ(Section.Name(), "Comment");
  EXPECT_EQ(Section.ElementType(), xeComment);
  EXPECT_EQ(TStyleSheet(Doc.get()).Name(), "xml-stylesheet");
}

TEST_F(CharDataTest, ValuesAreStoredEscapedAndReadBackUnescaped) {
  TCharData Text(Doc.get());
  Text.SetValue("a<b & 'c' \"d\"");
  // Quotes and apostrophes are escaped as well as < and &.
  EXPECT_EQ(Text.StoredText(), "a&lt;b &amp; &apos;c&apos; &quot;d&quot;");
  EXPECT_EQ(Text.Value(), "a<b & 'c' \"d\"");
  // An ampersand that already starts a reference is escaped again, so it reads back as given.
  Text.SetValue("&amp;");
  EXPECT_EQ(Text.Value(), "&amp;");
  // On store, CRLF becomes LF and é becomes its two UTF-8 bytes. Reading back restores CRLF under
  // a new document's default line-end style, as the copy test below also shows.
  Text.SetValueUnicode(u"x\r\ny\u00e9");
  EXPECT_EQ(Text.StoredText(), "x\ny\xc3\xa9");
  EXPECT_EQ(Text.ValueUnicode(), u"x\r\ny\u00e9");
}

TEST_F(CharDataTest, LineEndsFollowTheDocumentOnRead) {
  const std::pair<TEolStyle, const char*> Cases[] = {
      {esCRLF, "one\r\ntwo"}, {esCR, "one\rtwo"}, {esLF, "one\ntwo"}};
  TCharData Text(Doc.get());
  TComment Comment(Doc.get());
  TCData Section(Doc.get());
  TAttribute Attribute(Doc.get());
  // Each value is stored once with LF. Only the document's style changes per pass, so the
  // conversion happens on read, not on store.
  Text.SetValue("one\ntwo");
  Comment.SetValue("one\ntwo");
  Section.SetValue("one\ntwo");
  Attribute.SetValue("one\ntwo");
  for (const auto& [Style, Expected] : Cases) {
    Doc->SetEolStyle(Style);
    EXPECT_EQ(Text.Value(), Expected);
    EXPECT_EQ(Comment.Value(), Expected);
    EXPECT_EQ(Attribute.Value(), Expected);
    // A CDATA section gives its text exactly as stored.
    EXPECT_EQ(Section.Value(), "one\ntwo");
  }
}

TEST_F(CharDataTest, CDataKeepsMarkupCharactersWhereACommentEscapesThem) {
  TCData Section(Doc.get());
  TComment Comment(Doc.get());
  Section.SetValue("<x> & y");
  Comment.SetValue("<x> & y");
  EXPECT_EQ(Section.StoredText(), "<x> & y");
  EXPECT_EQ(Comment.StoredText(), "&lt;x&gt; &amp; y");
  EXPECT_EQ(Section.Value(), "<x> & y");
  EXPECT_EQ(Comment.Value(), "<x> & y");
}

TEST_F(CharDataTest, IsWhiteSpaceLooksAtBothEndsOfTheStoredText) {
  // Only the first and last stored characters are checked. " a" and "a\t" count as white space
  // although they hold a letter, "a b" does not, and empty text is not white space.
  const std::pair<const char*, bool> Cases[] = {{"   ", true}, {" a", true}, {"a\t", true},
                                                {"a", false},  {"", false},  {"a b", false}};
  TCharData Text(Doc.get());
  for (const auto& [Stored, Expected] : Cases) {
    Text.SetCoreValue(Stored);
    EXPECT_EQ(Text.IsWhiteSpace(), Expected) << '"' << Stored << '"';
  }
}

TEST_F(CharDataTest, NamesAreRefusedWithAHint) {
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*Doc, Messages);
  TCharData Text(Doc.get());
  TCData Section(Doc.get());
  // An empty name is accepted silently. A real name on a nameless kind logs one hint per node and
  // leaves the kind name in place.
  Text.SetName("");
  EXPECT_TRUE(Messages.empty());
  Text.SetName("x");
  Section.SetName("y");
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0].Sender, &Text);
  EXPECT_EQ(Messages[0].Style, wsHint);
  EXPECT_EQ(Messages[0].Text, "cannot set name on this type of element");
  EXPECT_EQ(Text.Name(), "CharData");
}

TEST_F(CharDataTest, ReferencesResolveAgainstDeclaredEntities) {
  // Declares entity "ver" whose literal child holds 1.2, and passes it as the only entity in the
  // list.
  auto Entity = TXmlNode::CreateWithName<TDtdEntity>(Doc.get(), "ver");
  auto* Literal = TXmlNode::CreateParent<TQuotedText>(Doc.get(), Entity.get());
  Literal->SetCoreValue("1.2");
  TNodeRefList Entities{Entity.get()};
  TCharData Text(Doc.get());
  Text.SetCoreValue("Version &ver; &amp; &other;");
  // "Non-standard" here means a reference other than the predefined ones, such as &ver; and
  // &other;.
  EXPECT_TRUE(Text.HasNonStandardReferences());
  // The entity's value is its markup: the literal with its quotes.
  EXPECT_EQ(Text.GetValueUsingReferences(Entities), "Version \"1.2\" & &other;");
  // Value replaces only the predefined &amp;, leaving declared and undeclared references as
  // written.
  EXPECT_EQ(Text.Value(), "Version &ver; & &other;");
  Text.SetCoreValue("plain &lt;");
  EXPECT_FALSE(Text.HasNonStandardReferences());
}

TEST_F(CharDataTest, CopyTakesTheStoredTextNotItsConvertedForm) {
  TCharData Source(Doc.get());
  Source.SetValue("a\nb");
  TCharData Copy(Doc.get());
  Copy.CopyFrom(&Source);
  EXPECT_EQ(Copy.StoredText(), "a\nb");
  // Value converts the copied LF to CRLF, the fresh document's default line-end style.
  EXPECT_EQ(Copy.Value(), "a\r\nb");
}

// --- attributes ---

TEST_F(CharDataTest, AttributeHoldsNameAndQuotedValue) {
  TAttribute Attribute(Doc.get());
  Attribute.SetName("id");
  Attribute.SetValue("7");
  EXPECT_EQ(Attribute.Name(), "id");
  EXPECT_EQ(Attribute.Value(), "7");
  // The value lives in a separate core node owned by the attribute, not among its children, so the
  // child count stays 0.
  EXPECT_EQ(Attribute.NodeCount(), 0);
  EXPECT_EQ(Attribute.CoreValue()->Parent(), &Attribute);
  EXPECT_EQ(Attribute.CoreValue()->QuoteStyle(), qsQuote);
  // Clearing the name must not add a symbol to the document's table.
  const int32_t Symbols = Doc->SymbolTable()->SymbolCount();
  Attribute.SetName("");
  EXPECT_EQ(Attribute.Name(), "");
  EXPECT_EQ(Doc->SymbolTable()->SymbolCount(), Symbols);
}

TEST_F(CharDataTest, AttributeCopiesIntoAnotherDocument) {
  TAttribute Source(Doc.get());
  Source.SetName("lang");
  Source.SetValue("a<b");
  Source.CoreValue()->SetQuoteStyle(qsApos);
  auto Other = TXmlDocument::Create();
  TAttribute Copy(Other.get());
  // Assign across documents carries name, value and quote style, and the copied core value is
  // reparented to the copy in Other.
  Copy.Assign(&Source);
  EXPECT_EQ(Copy.Name(), "lang");
  EXPECT_EQ(Copy.Value(), "a<b");
  EXPECT_EQ(Copy.CoreValue()->QuoteStyle(), qsApos);
  EXPECT_EQ(Copy.Document(), Other.get());
  EXPECT_EQ(Copy.CoreValue()->Parent(), &Copy);
}

// --- the declaration ---

TEST_F(CharDataTest, DeclarationVersionAndEncodingAreAttributes) {
  TDeclaration Declaration(Doc.get());
  EXPECT_EQ(Declaration.Version(), "");
  EXPECT_EQ(Declaration.Encoding(), "");
  EXPECT_EQ(Declaration.NodeCount(), 0);  // reading creates nothing
  Declaration.SetVersion("1.0");
  Declaration.SetEncoding("utf-8");
  // The second encoding overwrites the first, so two attributes remain, in the order they were
  // first set.
  Declaration.SetEncoding("utf-16");
  EXPECT_EQ(Declaration.AttributeCount(), 2);
  EXPECT_EQ(Declaration.AttributeName(0), "version");
  EXPECT_EQ(Declaration.AttributeName(1), "encoding");
  EXPECT_EQ(Declaration.Encoding(), "utf-16");
  EXPECT_EQ(Declaration.Name(), "xml");
  // The pseudo-attributes are not text content, so the declaration's value stays empty.
  EXPECT_EQ(Declaration.Value(), "");

  TDeclaration Spelled(Doc.get());
  // The encoding is found under an attribute named "Encoding", so the name lookup ignores case.
  Spelled.AttributeAdd("Encoding", "windows-1252");
  EXPECT_EQ(Spelled.Encoding(), "windows-1252");

  TDeclaration Copy(Doc.get());
  Copy.Assign(&Declaration);
  EXPECT_EQ(Copy.Version(), "1.0");
  EXPECT_EQ(Copy.Encoding(), "utf-16");
}

}  // namespace
}  // namespace xml
