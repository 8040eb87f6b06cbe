// Reading the DOCTYPE with its external identifier and internal subset, and the DTD declarations
// inside the subset and at the top level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reading/ParseTestSupport.h"

namespace xml::test {
namespace {

// Each row checks the keyword, the public and system literals, and that no declarations or
// messages came with them. A DOCTYPE with a name only leaves all three empty.
TEST(DtdParsing, ReadsTheExternalIdentifier) {
  struct TCase {
    std::string Input;
    std::string Keyword;
    std::string PublicLiteral;
    std::string SystemLiteral;
  };
  const TCase Cases[] = {
      {"<!DOCTYPE note SYSTEM 'note.dtd'>", "SYSTEM", "", "note.dtd"},
      {"<!DOCTYPE note public 'id' \"a.dtd\">", "PUBLIC", "id", "a.dtd"},  // stored in capitals
      {"<!DOCTYPE  note\n>", "", "", ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Input);
    const TParsedDocument Parsed(Case.Input);
    auto* DocType = Parsed.Doc->DocType();
    ASSERT_NE(DocType, nullptr);
    EXPECT_EQ(DocType->Name(), "note");
    EXPECT_EQ(DocType->ExternalID()->Value(), Case.Keyword);
    EXPECT_EQ(DocType->PubIDLiteral()->Value(), Case.PublicLiteral);
    EXPECT_EQ(DocType->SystemLiteral()->Value(), Case.SystemLiteral);
    EXPECT_EQ(DocType->NodeCount(), 0);
    EXPECT_EQ(Parsed.Messages(), std::vector<std::string>());
  }
  // The quote style is recorded per literal: the public one was written with apostrophes, the
  // system one with double quotes.
  const TParsedDocument Quotes("<!DOCTYPE n PUBLIC 'id' \"s\">");
  EXPECT_EQ(Quotes.Doc->DocType()->PubIDLiteral()->QuoteStyle(), qsApos);
  EXPECT_EQ(Quotes.Doc->DocType()->SystemLiteral()->QuoteStyle(), qsQuote);
}

// A row of the declaration table: the input, the parse settings, the expected dumped tree and the
// expected message lines in order.
struct TDtdCase {
  const char* Title;
  std::string Input;
  TParseSettings Settings;
  std::string Tree;
  std::vector<std::string> Messages;
};

// Rows worth tracing: markup not allowed in the subset ends it, and the rest of the input is kept
// as top-level CharData. A parameter entity written "%p" keeps the % in its name, while "% e" does
// not. Each keyword and name in an entity body becomes its own CharData, and each literal a
// QuotedText. A > inside a literal does not end a declaration, but a literal left unclosed
// swallows the rest of the input and leaves an empty body.
const TDtdCase cDtdCases[] = {
    {"declarations of the internal subset",
     "<!DOCTYPE r [<!ELEMENT r (a,b)*><!ENTITY ver '1.2'>]><r/>",
     {},
     "DocType r\n  DtdElement r\n    CharData [(a,b)*]\n  DtdEntity ver\n    QuotedText [1.2]\n"
     "Element r\n",
     {}},
    {"line breaks between declarations kept when preserving",
     "<!DOCTYPE r [<!ELEMENT a ANY>\n<!ELEMENT b ANY> <!ATTLIST b c CDATA #IMPLIED>]>",
     {xfPreserve},
     "DocType r\n  DtdElement a\n    CharData [ANY]\n  WhiteSpace [\n]\n  DtdElement b\n"
     "    CharData [ANY]\n  DtdAttList b\n    CharData [c CDATA #IMPLIED]\n",
     {}},
    {"comment and instruction in the subset",
     "<!DOCTYPE r [<!-- c --><?pi x?>]>",
     {},
     "DocType r\n  Comment [ c ]\n  Instruction [pi x]\n",
     {}},
    {"a notation",
     "<!DOCTYPE r [<!NOTATION gif SYSTEM 'image/gif'>]>",
     {},
     "DocType r\n  DtdNotation gif\n    CharData [SYSTEM 'image/gif']\n",
     {}},
    {"an element is not allowed in the subset",
     "<!DOCTYPE r [<r/>]>",
     {},
     "DocType r\nCharData [/>]>]\n",
     {"warn: illegal tag (\"Element\") at pos 14", "warn: illegal tag (\"r\") at pos 15"}},
    {"nested DOCTYPE ends the subset",
     "<!DOCTYPE a [<!DOCTYPE b []>]>",
     {},
     "DocType a\nCharData [[]>]>]\n",
     {"warn: illegal tag (\"DocType\") at pos 22", "warn: illegal tag (\"b\") at pos 24"}},
    {"conditional sections are not recognised",
     "<!DOCTYPE r [<![INCLUDE[<!ELEMENT r ANY>]]>]>",
     {},
     "DocType r\nCharData [NCLUDE[]\nDtdElement r\n  CharData [ANY]\nCharData []]>]>]\n",
     {"warn: illegal tag (\"Error\") at pos 16", "warn: illegal tag (\"I\") at pos 17"}},
    {"stray word between declarations",
     "<!DOCTYPE r [ oops <!ELEMENT r ANY>]>",
     {},
     "DocType r\n  DtdElement r\n    CharData [ANY]\n",
     {"warn: illegal tag (\"o\") at pos 15"}},
    {"document ends inside the subset",
     "<!DOCTYPE r [",
     {},
     "DocType r\n",
     {"fail: stream terminated prematurely at pos 13", "warn: illegal tag (\"\") at pos 13"}},
    {"no identifier keyword",
     "<!DOCTYPE r FOO 'x'><r/>",
     {},
     "DocType r\nCharData [FOO 'x'>]\nElement r\n",
     {"warn: illegal tag (\"F\") at pos 12"}},
    {"entity declaration at the top level",
     "<!ENTITY e 'x' \"y\">",
     {},
     "DtdEntity e\n  QuotedText [x]\n  QuotedText [y]\n",
     {}},
    {"entity body with keywords and a notation name",
     "<!ENTITY e PUBLIC 'p' \"s\"  NDATA n>",
     {},
     "DtdEntity e\n  CharData [PUBLIC]\n  QuotedText [p]\n  QuotedText [s]\n  CharData [NDATA]\n"
     "  CharData [n]\n",
     {"hint: non-default chardata at line 0 (pos 28)"}},
    {"parameter entity",
     "<!DOCTYPE r [<!ENTITY % e SYSTEM 'e.dtd'> %e; <!ENTITY %p 'x'>]>",
     {},
     "DocType r\n  DtdEntity e\n    CharData [SYSTEM]\n    QuotedText [e.dtd]\n  CharData [%e;]\n"
     "  DtdEntity %p\n    QuotedText [x]\n",
     {}},
    {"declaration holding > in a literal",
     "<!DOCTYPE r [<!ATTLIST r a CDATA \"->\"><!NOTATION n PUBLIC '>'>]><r/>",
     {},
     "DocType r\n  DtdAttList r\n    CharData [a CDATA \"->\"]\n  DtdNotation n\n"
     "    CharData [PUBLIC '>']\nElement r\n",
     {}},
    {"declaration cut inside a literal",
     "<!DOCTYPE r [<!ATTLIST r a CDATA '>]><r/>",
     {},
     "DocType r\n  DtdAttList r\n    CharData []\n",
     {"warn: stream terminated prematurely at pos 41",
      "fail: stream terminated prematurely at pos 41", "warn: illegal tag (\"\") at pos 41"}},
    {"entity body not closed",
     "<!ENTITY e 'x'",
     {},
     "DtdEntity e\n  QuotedText [x]\n",
     {"fail: illegal end tag (\"\") at line 0 (streampos 14)"}},
};

// One pass per table row; the title names the failing row.
TEST(DtdParsing, ReadsTheInternalSubsetAndTheDeclarations) {
  for (const TDtdCase& Case : cDtdCases) {
    SCOPED_TRACE(Case.Title);
    const TParsedDocument Parsed(Case.Input, Case.Settings);
    EXPECT_EQ(Parsed.Tree(), Case.Tree);
    EXPECT_EQ(Parsed.Messages(), Case.Messages);
  }
}

// Value reads a declaration's body back as text, keeping the content model just as written.
TEST(DtdParsing, DeclarationsReadBackTheirBody) {
  const TParsedDocument Parsed("<!DOCTYPE r [<!ELEMENT r (a,b)*><!ENTITY ver \"1.2\">]>");
  const TDocType* DocType = Parsed.Doc->DocType();
  ASSERT_EQ(DocType->NodeCount(), 2);
  EXPECT_EQ(DocType->Nodes(0)->Value(), "(a,b)*");
  // An entity's body is its literals as markup, quotes included.
  EXPECT_EQ(DocType->Nodes(1)->Value(), "\"1.2\"");
  // ElementCount counts both declarations, the entity included, not only DtdElement nodes.
  EXPECT_EQ(DocType->ElementCount(), 2);
}

TEST(DtdParsing, OnlyInternalGeneralEntitiesAreLookedUp) {
  const TParsedDocument Parsed(
      "<!DOCTYPE r [<!ENTITY % p 'param'><!ENTITY x SYSTEM 'x.xml'><!ENTITY v 'value'>"
      "<!ENTITY p 'general'>]><r/>");
  const TDocType* DocType = Parsed.Doc->DocType();
  // Four declarations in document order: the parameter p, the external x, v, then the general p.
  ASSERT_EQ(DocType->NodeCount(), 4);
  const auto* Parameter = static_cast<const TDtdEntity*>(DocType->Nodes(0));
  EXPECT_TRUE(Parameter->IsParameterEntity());
  EXPECT_FALSE(Parameter->IsExternal());
  EXPECT_EQ(Parameter->Name(), "p");
  const auto* External = static_cast<const TDtdEntity*>(DocType->Nodes(1));
  EXPECT_FALSE(External->IsParameterEntity());
  EXPECT_TRUE(External->IsExternal());
  // An external entity's value is its body with the literal's apostrophes kept.
  EXPECT_EQ(External->Value(), "SYSTEM 'x.xml'");

  const TNodeList& Entities = DocType->ChildNodes();
  // The looked-up value includes the quotes of the declaring literal.
  EXPECT_EQ(xmlLookupEntityValue("&v;", Entities), "'value'");
  // Two entities are named p. The lookup skips the parameter one and returns the general one.
  EXPECT_EQ(xmlLookupEntityValue("&p;", Entities), "'general'");  // not the parameter entity
  EXPECT_EQ(xmlLookupEntityValue("&x;", Entities), "");           // external: not replaced

  // A copy keeps the marker.
  auto Other = TXmlDocument::Create();
  // The copy belongs to a different document, so the marker has to come across through CopyFrom.
  TDocType Copy(Other.get());
  Copy.CopyFrom(DocType);
  EXPECT_TRUE(static_cast<const TDtdEntity*>(Copy.Nodes(0))->IsParameterEntity());
  EXPECT_EQ(Copy.Nodes(0)->Name(), "p");
}

}  // namespace
}  // namespace xml::test
