// The document type: its identifier parts, the internal subset, copying, and entity lookup
// over the declarations.
#include "xml/model/DocType.h"

#include <gtest/gtest.h>

#include "tests/model/ModelTestSupport.h"
#include "xml/model/Entities.h"

namespace xml {
namespace {

// Hangs an entity declaration under the document type with a quoted-literal child. The quote style
// chosen there sets the quote marks the entity's value shows.
TDtdEntity* AddEntity(TDocType& ADocType, const Utf8String& AName, const Utf8String& ALiteral,
                      TQuoteCharStyle AStyle = qsQuote) {
  auto* Entity = TXmlNode::CreateParent<TDtdEntity>(ADocType.Document(), &ADocType);
  Entity->SetName(AName);
  auto* Literal = TXmlNode::CreateParent<TQuotedText>(ADocType.Document(), Entity);
  Literal->SetCoreValue(ALiteral);
  Literal->SetQuoteStyle(AStyle);
  return Entity;
}

TEST(DocType, NewDocTypeIsEmpty) {
  auto Doc = TXmlDocument::Create();
  TDocType DocType(Doc.get());
  EXPECT_EQ(DocType.Name(), "");
  EXPECT_EQ(DocType.ExternalID()->Value(), "");
  EXPECT_EQ(DocType.SystemLiteral()->Value(), "");
  EXPECT_EQ(DocType.PubIDLiteral()->QuoteStyle(), qsQuote);
  EXPECT_EQ(DocType.SystemLiteral()->QuoteStyle(), qsQuote);
  // The identifier parts are held apart from the children, so the external ID has no parent and
  // NodeCount stays 0.
  EXPECT_EQ(DocType.ExternalID()->Parent(), nullptr);
  EXPECT_EQ(DocType.NodeCount(), 0);
  EXPECT_EQ(DocType.Content(), "");
  EXPECT_EQ(DocType.Value(), "");
  // A document type refuses a value of its own.
  EXPECT_THROW(DocType.SetValue("x"), EXmlError);
}

TEST(DocType, DeclarationsReadTheirBodyAsValue) {
  auto Doc = TXmlDocument::Create();
  TDocType DocType(Doc.get());
  TDtdEntity* Entity = AddEntity(DocType, "ver", "1.2");
  // The entity's value is its literal with the quotes added.
  EXPECT_EQ(Entity->Value(), "\"1.2\"");
  EXPECT_EQ(Entity->Content(), "\"1.2\"");
  EXPECT_EQ(AddEntity(DocType, "q", "x", qsApos)->Value(), "'x'");
  // An element declaration keeps its raw body as character data.
  auto* Element = TXmlNode::CreateParent<TDtdElement>(Doc.get(), &DocType);
  Element->SetName("note");
  Element->SetValue("(#PCDATA)");
  EXPECT_EQ(Element->Value(), "(#PCDATA)");
  // A notation with no body reads as empty.
  EXPECT_EQ(TDtdNotation(Doc.get()).Value(), "");
  // Declarations are elements by class, so the document type counts them as such.
  EXPECT_EQ(DocType.ElementCount(), 3);
  EXPECT_EQ(DocType.ContainerCount(), 3);
}

TEST(DocType, CopyTakesNameIdentifierAndSubset) {
  auto Doc = TXmlDocument::Create();
  TDocType Source(Doc.get());
  Source.SetName("root");
  Source.ExternalID()->SetValue("PUBLIC");
  Source.PubIDLiteral()->SetValue("-//P//EN");
  Source.PubIDLiteral()->SetQuoteStyle(qsApos);
  Source.SystemLiteral()->SetValue("root.dtd");
  AddEntity(Source, "a", "1");
  AddEntity(Source, "b", "2", qsApos);

  auto Other = TXmlDocument::Create();
  TDocType Copy(Other.get());
  Copy.CopyFrom(&Source);
  EXPECT_EQ(Copy.Name(), "root");
  EXPECT_EQ(Copy.ExternalID()->Value(), "PUBLIC");
  EXPECT_EQ(Copy.PubIDLiteral()->Value(), "-//P//EN");
  EXPECT_EQ(Copy.PubIDLiteral()->QuoteStyle(), qsApos);
  EXPECT_EQ(Copy.SystemLiteral()->Value(), "root.dtd");
  // The system literal keeps the default double quote because the source never changed it.
  EXPECT_EQ(Copy.SystemLiteral()->QuoteStyle(), qsQuote);
  ASSERT_EQ(Copy.NodeCount(), 2);
  EXPECT_EQ(Copy.Nodes(0)->Name(), "a");
  EXPECT_EQ(Copy.Nodes(0)->Value(), "\"1\"");
  EXPECT_EQ(Copy.Nodes(1)->Value(), "'2'");
  const TXmlNode& Entity = *Copy.Nodes(1);  // bound first: clang warns on a call inside typeid
  // The copied child keeps its entity class.
  EXPECT_EQ(typeid(Entity), typeid(TDtdEntity));
  EXPECT_EQ(Copy.Nodes(1)->Document(), Other.get());
}

TEST(DocType, EntitiesResolveFromANodeList) {
  auto Doc = TXmlDocument::Create();
  TDocType DocType(Doc.get());
  AddEntity(DocType, "ver", "1.2");
  AddEntity(DocType, "empty", "");
  // An entity with no literal child.
  TXmlNode::CreateParent<TDtdEntity>(Doc.get(), &DocType)->SetName("none");  // no body
  // Only entity declarations take part; an element named like the entity does not.
  auto* Element = TXmlNode::CreateParent<TDtdElement>(Doc.get(), &DocType);
  Element->SetName("el");
  Element->SetValue("no");
  const TNodeList& Entities = DocType.ChildNodes();
  // A lookup takes the whole reference, including & and ;. Names match case-sensitively, a bare
  // name finds nothing, and the element declaration el is never used.
  EXPECT_EQ(xmlLookupEntityValue("&ver;", Entities), "\"1.2\"");
  EXPECT_EQ(xmlLookupEntityValue("&VER;", Entities), "");
  EXPECT_EQ(xmlLookupEntityValue("&el;", Entities), "");
  EXPECT_EQ(xmlLookupEntityValue("ver", Entities), "");
  bool NonStandard = false;
  // Traced: &ver; becomes "1.2" with its quotes, &empty; becomes a bare pair of quotes, &none; has
  // no body and stays, and &lt; becomes <.
  EXPECT_EQ(xmlReplaceReferences("v &ver; &empty; &none; &lt;", NonStandard, Entities),
            "v \"1.2\" \"\" &none; <");
  EXPECT_TRUE(NonStandard);
  TNodeRefList Refs{DocType.Nodes(0)};
  NonStandard = false;
  // With only ver in the list, &x; stays as written and still marks the text non-standard.
  EXPECT_EQ(xmlReplaceReferences("&ver;&x;", NonStandard, Refs), "\"1.2\"&x;");
  EXPECT_TRUE(NonStandard);
}

}  // namespace
}  // namespace xml
