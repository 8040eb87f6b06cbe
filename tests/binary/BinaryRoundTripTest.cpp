// Saving in the binary form and loading back gives a tree that writes the same markup; saving
// renumbers the symbols without changing the content; the document's operations reach the codec
// from files, streams and the text loading.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/binary/BinaryTestSupport.h"
#include "tests/reading/ParseTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeInvariants.h"

namespace xml::test {
namespace {

// A document with the layout settings of AModel, loaded from AForm.
std::unique_ptr<TXmlDocument> LoadLike(const TXmlDocument& AModel, const std::string& AForm) {
  // The layout and closing style are copied from the model so that the loaded document writes its
  // markup under the same settings and can be compared byte for byte.
  auto Doc = TXmlDocument::Create();
  Doc->SetXmlFormat(AModel.XmlFormat());
  Doc->SetNodeClosingStyle(AModel.NodeClosingStyle());
  TStringStream S(AForm);
  Doc->LoadFromBinaryStream(S);
  return Doc;
}

TEST(BinaryRoundTrip, EveryKindOfNodeWritesTheSameMarkup) {
  auto Doc = EveryKindOfNodeDocument();
  const std::string Markup = Doc->WriteToLocalString();
  const std::string Tree = DumpTree(*Doc);

  const std::string Form = BinaryFormOf(*Doc);
  // Renumbered, the document reads the same.
  EXPECT_EQ(Doc->WriteToLocalString(), Markup);
  EXPECT_EQ(DumpTree(*Doc), Tree);
  EXPECT_EQ(TreeFault(*Doc), "");

  auto Loaded = LoadLike(*Doc, Form);
  EXPECT_EQ(TreeFault(*Loaded), "");
  EXPECT_EQ(Loaded->WriteToLocalString(), Markup);
  EXPECT_EQ(DumpTree(*Loaded), Tree);
}

TEST(BinaryRoundTrip, SavingRenumbersTheMostUsedSymbolsFirst) {
  auto Doc = TXmlDocument::Create();
  TXmlNode* Root = Doc->Root();
  Root->SetName("once");
  // I % 2 gives the values twice-0, twice-1 and twice-0. "thrice" is used three times, "twice-0"
  // twice, and "twice-1" and "once" once each.
  for (int I = 0; I < 3; ++I) Root->NodeNew("thrice")->SetValue("twice-" + std::to_string(I % 2));
  const std::string Markup = Doc->WriteToLocalString();
  // Before the save, numbers follow first use, so the root's name, added first, holds 1.
  EXPECT_EQ(Doc->SymbolTable()->GetString(1), "once");

  TBinaryXml Codec(Doc.get());
  Codec.SetDocument(*Doc, Doc->RootNodes());
  TStringStream S;
  Codec.SaveToStream(S);
  TSymbolTable& Table = *Doc->SymbolTable();
  EXPECT_EQ(Table.GetString(1), "thrice");
  EXPECT_EQ(Table.PluralSymbolCount(), 2);
  EXPECT_EQ(Table.GetString(2), "twice-0");
  EXPECT_EQ(Codec.NewIDs()[1], 4u);  // "once", used once, after the others used once
  // Four elements: the root and its three children. Each child's value counts as one char-data
  // node, giving three.
  EXPECT_EQ(Codec.ElementTypeCount(xeElement), 4);
  EXPECT_EQ(Codec.ElementTypeCount(xeCharData), 3);
  EXPECT_EQ(Doc->WriteToLocalString(), Markup);
  EXPECT_EQ(TreeFault(*Doc), "");
}

TEST(BinaryRoundTrip, AConditionalSectionComesBackAsAComment) {
  auto Doc = TXmlDocument::Create();
  // Clearing the root nodes leaves the document type as the document's only root node.
  Doc->RootNodes().Clear();
  auto DocType = std::make_unique<TDocType>(Doc.get());
  DocType->SetName("r");
  auto Section = std::make_unique<TConditionalSection>(Doc.get());
  Section->SetValue("INCLUDE");
  DocType->NodeAdd(std::move(Section));
  Doc->RootNodes().Add(std::move(DocType));
  const std::string Markup = Doc->WriteToLocalString();

  auto Loaded = LoadLike(*Doc, BinaryFormOf(*Doc));
  const TXmlNode* Comment = Loaded->DocType()->Nodes(0);
  // The section is read back as a comment that writes the same markup.
  EXPECT_STREQ(Comment->ClassName(), "TComment");
  EXPECT_EQ(Loaded->WriteToLocalString(), Markup);
}

TEST(BinaryRoundTrip, AParameterEntityKeepsItsMarker) {
  // Without the marker the second declaration of v would follow one that gives it "PE".
  auto Doc = TXmlDocument::Create();
  // Compact layout keeps blanks out of the document type, so the two entity declarations are its
  // Nodes(0) and Nodes(1).
  Doc->SetXmlFormat(xfCompact);
  Doc->ReadFromString(
      "<!DOCTYPE r [<!ENTITY % v \"PE\"><!ENTITY v \"GE\"><!ELEMENT %n; ANY>]><r>&v;</r>");
  const std::string Markup = Doc->WriteToLocalString();
  ASSERT_NE(Markup.find("<!ENTITY % v"), std::string::npos) << Markup;

  auto Loaded = LoadLike(*Doc, BinaryFormOf(*Doc));
  EXPECT_EQ(Loaded->WriteToLocalString(), Markup);
  const auto* Parameter = dynamic_cast<const TDtdEntity*>(Loaded->DocType()->Nodes(0));
  const auto* General = dynamic_cast<const TDtdEntity*>(Loaded->DocType()->Nodes(1));
  ASSERT_TRUE(Parameter && General);
  EXPECT_TRUE(Parameter->IsParameterEntity());
  EXPECT_FALSE(General->IsParameterEntity());
}

TEST(BinaryRoundTrip, AMillionLevelsSaveAndLoadWithoutRecursion) {
  // At this depth, a save or load that recursed once per level would be likely to exhaust the
  // stack.
  constexpr int32_t cDepth = 1000000;
  auto Doc = TXmlDocument::Create();
  TXmlNode* Node = Doc->Root();
  Node->SetName("e");
  for (int32_t I = 0; I < cDepth; ++I) Node = Node->NodeNew("e");
  Node->SetValue("bottom");

  auto Loaded = LoadLike(*Doc, BinaryFormOf(*Doc));
  EXPECT_EQ(TreeFault(*Loaded), "");
  int32_t Depth = 0;
  const TXmlNode* Deepest = Loaded->Root();
  // The walk stops at the bottom element's first node, its text "bottom". Depth then counts the
  // root plus the million levels below it.
  for (const TXmlNode* N = Deepest; N->ElementType() == xeElement; N = N->Nodes(0)) {
    Deepest = N;
    ++Depth;
  }
  EXPECT_EQ(Depth, cDepth + 1);
  EXPECT_EQ(Deepest->Value(), "bottom");
}

TEST(BinaryRoundTrip, TheTextLoadingTakesTheBinaryFormWhereItStarts) {
  auto Doc = EveryKindOfNodeDocument();
  const std::string Markup = Doc->WriteToLocalString();
  const std::string Form = BinaryFormOf(*Doc);

  auto Loaded = TXmlDocument::Create();
  Loaded->SetXmlFormat(xfPreserve);
  Loaded->SetNodeClosingStyle(ncDefault);
  Loaded->SetExternalEncoding(seUTF16LE);
  // UTF-16LE is set on purpose, to show that the declaration inside the form overrides it: the
  // result reads as UTF-8 below.
  Loaded->ReadFromString(Form);
  EXPECT_EQ(Loaded->WriteToLocalString(), Markup);
  // The declaration names the file encoding.
  EXPECT_EQ(Loaded->ExternalEncoding(), seUTF8);
  EXPECT_EQ(Loaded->ExternalCodepage(), 65001);

  // Read from the middle of a stream, as a text would be.
  TStringStream S("prefix" + Form);
  // Position 6 is just past "prefix", so the binary form starts mid-stream.
  S.SetPosition(6);
  std::vector<int64_t> Progress;
  Loaded->SetOnProgress(
      [&Progress](TObject*, int64_t APosition) { Progress.push_back(APosition); });
  Loaded->LoadFromStream(S);
  ASSERT_FALSE(Progress.empty());
  // The last progress report is the full stream size, prefix included, so positions are measured
  // in the stream rather than from the form's start.
  EXPECT_EQ(Progress.back(), static_cast<int64_t>(S.Size()));
  EXPECT_EQ(Loaded->WriteToLocalString(), Markup);
}

TEST(BinaryRoundTrip, FilesAndTheEncodingOfTheDeclaration) {
  TTempDir Dir;
  const std::string Path = Dir.File("doc.bxm");
  auto Doc = TXmlDocument::CreateName("r");
  // "utf-16" is written into the declaration, which the text load below follows while the binary
  // file load does not.
  Doc->SetCharset("utf-16");
  Doc->Root()->SetValue("x");
  Doc->SaveToBinaryFile(Path);

  auto FromFile = TXmlDocument::Create();
  FromFile->LoadFromBinaryFile(Path);
  EXPECT_EQ(FromFile->Root()->Value(), "x");
  EXPECT_EQ(FromFile->ExternalEncoding(), seUTF8);  // the file operation leaves it

  auto FromText = TXmlDocument::Create();
  FromText->LoadFromFile(Path);  // the signature hands it over; the declaration names UTF-16
  EXPECT_EQ(FromText->Root()->Value(), "x");
  EXPECT_EQ(FromText->ExternalEncoding(), seUTF16LE);
  EXPECT_EQ(FromText->ExternalCodepage(), 1200);

  std::ifstream File(Path, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  // The file holds exactly the binary form, with no bytes added before or after it.
  EXPECT_EQ(Bytes, BinaryFormOf(*Doc));
}

}  // namespace
}  // namespace xml::test
