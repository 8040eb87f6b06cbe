// Markup that a load and a save must give back as it was read: DTD declarations with quoted ">"
// and external identifiers, parameter entities, text outside the root element, processing
// instructions, and what the structural repair may and may not touch. Where xmllint is at hand,
// its canonical form of the source and of the saved document must agree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/reading/ParseTestSupport.h"
#include "tests/support/Xmllint.h"
#include "xml/document/XmlDocument.h"

namespace xml::test {
namespace {

struct TSaveCase {
  const char* Title;
  std::string Input;
  bool Fix;            // structural repair on
  std::string Output;  // the saved markup in the preserving layout
};

const TSaveCase cSaveCases[] = {
    // A declaration ends at the first ">" outside a quoted literal.
    {"attribute default holding >", "<!DOCTYPE r [<!ATTLIST r a CDATA '>'>]><r/>", false,
     "<!DOCTYPE r [<!ATTLIST r a CDATA '>'>]><r/>"},
    {"notation literal holding >", "<!DOCTYPE r [\n<!NOTATION n SYSTEM \"a>b\">\n]>\n<r/>", false,
     "<!DOCTYPE r [\n<!NOTATION n SYSTEM \"a>b\">\n]>\n<r/>"},
    // Entity declarations as they were written, also under repair.
    {"parameter entity", "<!DOCTYPE r [<!ENTITY % p 'v'>]><r/>", false,
     "<!DOCTYPE r [<!ENTITY % p 'v'>]><r/>"},
    {"external parameter entity", "<!DOCTYPE r [<!ENTITY % e SYSTEM \"e.dtd\">]><r/>", false,
     "<!DOCTYPE r [<!ENTITY % e SYSTEM \"e.dtd\">]><r/>"},
    {"external parameter entity, repairing", "<!DOCTYPE r [<!ENTITY % e SYSTEM \"e.dtd\">]><r/>",
     true, "<!DOCTYPE r [<!ENTITY % e SYSTEM \"e.dtd\">]><r/>"},
    {"public entity", "<!DOCTYPE r [<!ENTITY e PUBLIC \"-//Q//E\" 'e.xml'>]><r/>", false,
     "<!DOCTYPE r [<!ENTITY e PUBLIC \"-//Q//E\" 'e.xml'>]><r/>"},
    {"unparsed entity",
     "<!DOCTYPE r [\n<!NOTATION gif SYSTEM \"gif\">\n<!ENTITY logo SYSTEM \"a.gif\" NDATA gif>\n]>"
     "<r/>",
     true,
     "<!DOCTYPE r [\n<!NOTATION gif SYSTEM \"gif\">\n<!ENTITY logo SYSTEM \"a.gif\" NDATA gif>\n]>"
     "<r/>"},
    // A parameter-entity reference between the declarations stays in its place.
    {"parameter-entity reference",
     "<!DOCTYPE r [\n<!ENTITY % e SYSTEM \"e.dtd\">\n%e;\n<!ELEMENT r ANY>\n]>\n<r/>", false,
     "<!DOCTYPE r [\n<!ENTITY % e SYSTEM \"e.dtd\">\n%e;\n<!ELEMENT r ANY>\n]>\n<r/>"},
    {"parameter-entity reference before the end of the subset",
     "<!DOCTYPE r [<!ENTITY % e '<!ELEMENT r ANY>'>%e;]><r/>", false,
     "<!DOCTYPE r [<!ENTITY % e '<!ELEMENT r ANY>'>%e;]><r/>"},
    // Text outside the root element is markup like any other.
    {"text after the root", "<a/>x &amp; y", false, "<a/>x &amp; y"},
    {"text before the root", "x &lt; y<a/>", false, "x &lt; y<a/>"},
    // An instruction's text is written as it was read.
    {"instruction with a reference", "<?p a &lt; b?><r/>", false, "<?p a &lt; b?><r/>"},
    {"instruction with markup-like text", "<r><?p ?&gt;<x/>?></r>", false,
     "<r><?p ?&gt;<x/>?></r>"},
    // The repair closes only the elements left open.
    {"repair leaves the DTD alone", "<!DOCTYPE r [<!ELEMENT a ANY>]><r><a></r>", true,
     "<!DOCTYPE r [<!ELEMENT a ANY>]><r><a></a></r>"},
    {"repair leaves a closed namesake alone", "<r><a><x/></a><a><b/></r>", true,
     "<r><a><x/></a><a></a><b/></r>"},
    // A name ends at a blank (any byte up to 0x20), "=", ">", "/" or "<".
    {"control byte in a tag", "<r><a \x01><b y=\"\"/></r>", false,
     "<r><a \x01><b y=\"\"/></a></r>"},
    {"attribute without value", "<r><a b><c/></a></r>", false, "<r><a b=\"\"><c/></a></r>"},
    {"tag cut by a new tag", "<r><a b<c/></r>", false, "<r><a b=\"\"></a><c/></r>"},
};

std::string Save(TXmlDocument& ADoc) {
  return ADoc.WriteToLocalString();
}

std::unique_ptr<TXmlDocument> LoadPreserving(const std::string& AText, bool AFix) {
  auto Doc = TXmlDocument::Create();
  Doc->SetNodeClosingStyle(ncDefault);
  Doc->SetEolStyle(esLF);
  Doc->SetFixStructuralErrors(AFix);
  Doc->ReadFromString(AText);
  return Doc;
}

TEST(FaithfulSave, MarkupComesBackAsItWasRead) {
  for (const TSaveCase& Case : cSaveCases) {
    SCOPED_TRACE(Case.Title);
    const std::string Saved = Save(*LoadPreserving(Case.Input, Case.Fix));
    EXPECT_EQ(Saved, Case.Output);
    // Saved again, it stays the same: nothing grows from one save to the next.
    EXPECT_EQ(Save(*LoadPreserving(Saved, Case.Fix)), Saved);
  }
}

TEST(FaithfulSave, XmllintReadsTheSavedDocumentAsTheSource) {
  if (!XmllintAvailable()) GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
  for (const TSaveCase& Case : cSaveCases) {
    SCOPED_TRACE(Case.Title);
    const std::optional<std::string> Source = XmllintCanonical(Case.Input);
    const std::optional<std::string> Saved = XmllintCanonical(Case.Output);
    // A well-formed source is saved well-formed and meaning the same; a repaired one is saved
    // well-formed.
    if (Source || Case.Fix) {
      ASSERT_TRUE(Saved.has_value()) << Case.Output;
    }
    if (Source) {
      EXPECT_EQ(*Saved, *Source);
    }
  }
}

TEST(FaithfulSave, DtdDeclarationsDoNotSwallowTheDocument) {
  const TParsedDocument Parsed("<!DOCTYPE r [<!ATTLIST r a CDATA '>'>]><r><x/></r>");
  ASSERT_NE(Parsed.Doc->Root(), nullptr);
  EXPECT_EQ(Parsed.Doc->Root()->Name(), "r");
  EXPECT_EQ(Parsed.Doc->DocType()->Nodes(0)->Value(), "a CDATA '>'");
  EXPECT_TRUE(Parsed.Messages().empty());
}

TEST(FaithfulSave, TextOutsideTheRootReadsAsText) {
  const TParsedDocument Parsed("<a/>x &amp; y");
  EXPECT_EQ(Parsed.Root(1)->Value(), "x & y");
  EXPECT_EQ(Parsed.Tree(), "Element a\nCharData [x &amp; y]\n");
}

TEST(FaithfulSave, AnInstructionThatLooksLikeMarkupStaysOneInstruction) {
  auto Doc = LoadPreserving("<r><?p ?&gt;<x/>?></r>", false);
  auto Again = LoadPreserving(Save(*Doc), false);
  EXPECT_EQ(DumpTree(*Again), DumpTree(*Doc));
  EXPECT_EQ(Again->Root()->NodeCount(), 1);
  EXPECT_EQ(Again->Root()->Nodes(0)->ElementType(), xeInstruction);
}

TEST(FaithfulSave, RepairMovesOnlyTheContentOfElementsLeftOpen) {
  const TParsedDocument Parsed("<r><a><x/></a><a><b/></r>", {xfCompact, true});
  EXPECT_EQ(Parsed.Tree(), "Element r\n  Element a\n    Element x\n  Element a\n  Element b\n");
}

}  // namespace
}  // namespace xml::test
