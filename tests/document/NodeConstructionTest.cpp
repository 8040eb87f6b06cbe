// Nodes built in code by the document: typed attributes, nodes of any kind in one call, and the
// document's Base64 helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/model/ModelTestSupport.h"
#include "tests/support/ExpectError.h"
#include "xml/values/ValueText.h"

namespace xml {
namespace {

using test::ChildNames;
using test::RaisesError;

// Attributes are built but never attached. The expected texts show that the settings below do not
// reach them: 123456789 still prints as "1.23457E8" with six digits and an exponent, and the date
// ends in "Z". Hex width is a minimum: 255 at width 4 gives "$00FF", a 32-bit -1 at width 2 still
// gives eight digits, and the 64-bit -1 gives sixteen.
TEST(NodeConstruction, AttributesWithTypedValues) {
  auto Doc = TXmlDocument::Create();
  // Settings that the attribute family does not follow: floats keep 6 digits with exponents,
  // date-times never carry the local offset.
  Doc->SetFloatSignificantDigits(3);
  Doc->SetFloatAllowScientific(false);
  Doc->SetUseLocalBias(true);
  Doc->SetSplitSecondDigits(2);
  // 678 ms with two split-second digits is expected as ".67", so the fraction is cut rather than
  // rounded (rounding would give ".68").
  const TDateTime Moment =
      xmlComposeDateTime(xmlEncodeDate(2010, 1, 2), xmlEncodeTime(3, 4, 5, 678));
  TXmlDocument& D = *Doc;
  const struct {
    // Cases hold factories rather than attributes, so each attribute is made inside the loop and
    // owned by the unique_ptr there.
    std::function<std::unique_ptr<TAttribute>()> Make;
    const char* Name;
    const char* Value;
  } Cases[] = {
      {[&] { return D.AttrText("t", "a<b&c"); }, "t", "a<b&c"},
      {[&] { return D.AttrInt("n", -5); }, "n", "-5"},
      {[&] { return D.AttrInt64("n", -5000000000); }, "n", "-5000000000"},
      {[&] { return D.AttrHex("mask", 255, 4); }, "mask", "$00FF"},
      {[&] { return D.AttrHex("mask", -1, 2); }, "mask", "$FFFFFFFF"},
      {[&] { return D.AttrHex("mask", int64_t{-1}, 2); }, "mask", "$FFFFFFFFFFFFFFFF"},
      {[&] { return D.AttrHex("mask", int64_t{0x123456789}, 0); }, "mask", "$123456789"},
      {[&] { return D.AttrFloat("f", 123456789); }, "f", "1.23457E8"},
      {[&] { return D.AttrFloat("f", 123456789, 9, false); }, "f", "123456789"},
      {[&] { return D.AttrFloat("f", 0.001, 2, false); }, "f", ".001"},
      {[&] { return D.AttrDateTime("d", Moment); }, "d", "2010-01-02T03:04:05.67Z"},
      {[&] { return D.AttrBool("on", true); }, "on", "true"},
      {[&] { return D.AttrBool("on", false); }, "on", "false"},
  };
  // Every attribute must report Doc as its context while having no parent: the factories create
  // attributes but attach none.
  for (const auto& C : Cases) {
    const std::unique_ptr<TAttribute> Attribute = C.Make();
    EXPECT_EQ(Attribute->Name(), C.Name);
    EXPECT_EQ(Attribute->Value(), C.Value);
    EXPECT_EQ(&Attribute->Context(), Doc.get());
    EXPECT_EQ(Attribute->Parent(), nullptr);
  }
  // Asking for 10 significant digits with the scientific form is expected to raise this message
  // rather than clamp the count.
  EXPECT_TRUE(RaisesError([&] { D.AttrFloat("f", 1, 10, true); }, "Exception",
                          "significant digits out of range"));
  // One root node is still there, so no factory call added anything to the document.
  EXPECT_EQ(Doc->RootNodeCount(), 1);
}

// The attribute list and node list a node-family member is given.
TXmlDocument::TAttributeList OneAttribute(TXmlDocument& ADoc) {
  // A fresh list is built on each call, so every case passes its own attribute and never shares
  // one with another case.
  TXmlDocument::TAttributeList List;
  List.push_back(ADoc.AttrInt("id", 7));
  return List;
}

// An element "x" followed by a comment; ChildNames lists the comment under its fixed name
// "Comment".
TXmlDocument::TNodeOwnerList TwoNodes(TXmlDocument& ADoc) {
  TXmlDocument::TNodeOwnerList List;
  List.push_back(ADoc.NodeNew("x"));
  List.push_back(ADoc.NodeNewType("", xeComment));
  return List;
}

// The expected child lists show the order kept by the element overloads: attributes first, then a
// CharData child made from the value, then the given nodes. For example, NodeNewTextAttr gives "id
// CharData x Comment". For comment, CData and CharData kinds the value stays on the node itself
// and no child is made.
TEST(NodeConstruction, NodesOfAnyKindInOneCall) {
  auto Doc = TXmlDocument::Create();
  TXmlDocument& D = *Doc;
  // Output slot of the Ex overloads; it is compared with the new node when SetsEx is set, and with
  // nullptr otherwise.
  TXmlNode* Ex = nullptr;
  const struct {
    std::function<std::unique_ptr<TXmlNode>()> Make;
    bool SetsEx;
    TElementType Type;
    const char* Name;
    const char* Value;
    const char* Children;  // names of the children, attributes first
  } Cases[] = {
      {[&] { return D.NodeNew("item"); }, false, xeElement, "item", "", ""},
      {[&] { return D.NodeNew("item", TwoNodes(D)); }, false, xeElement, "item", "", "x Comment"},
      {[&] { return D.NodeNewEx("item", Ex); }, true, xeElement, "item", "", ""},
      {[&] { return D.NodeNewEx("item", Ex, TwoNodes(D)); }, true, xeElement, "item", "",
       "x Comment"},
      {[&] { return D.NodeNewType("c", xeComment); }, false, xeComment, "Comment", "", ""},
      {[&] { return D.NodeNewTypeEx("e", xeElement, Ex, TwoNodes(D)); }, true, xeElement, "e", "",
       "x Comment"},
      {[&] { return D.NodeNewAttr("a", OneAttribute(D)); }, false, xeElement, "a", "", "id"},
      {[&] { return D.NodeNewAttrEx("a", Ex, OneAttribute(D), TwoNodes(D)); }, true, xeElement, "a",
       "", "id x Comment"},
      {[&] { return D.NodeNewText("t", "one & two"); }, false, xeElement, "t", "one & two",
       "CharData"},
      {[&] { return D.NodeNewTextEx("t", "v", Ex); }, true, xeElement, "t", "v", "CharData"},
      {[&] { return D.NodeNewTextType("", "note", xeComment); }, false, xeComment, "Comment",
       "note", ""},
      {[&] { return D.NodeNewTextTypeEx("", "cdata", xeCData, Ex); }, true, xeCData, "CData",
       "cdata", ""},
      {[&] { return D.NodeNewTextAttr("t", "v", OneAttribute(D), TwoNodes(D)); }, false, xeElement,
       "t", "v", "id CharData x Comment"},
      {[&] { return D.NodeNewTextAttrEx("t", "v", Ex, OneAttribute(D)); }, true, xeElement, "t",
       "v", "id CharData"},
      {[&] { return D.NodeNewTextTypeAttr("t", "v", xeElement, OneAttribute(D)); }, false,
       xeElement, "t", "v", "id CharData"},
      {[&] { return D.NodeNewTextTypeAttrEx("t", "", xeElement, Ex, {}, TwoNodes(D)); }, true,
       xeElement, "t", "", "x Comment"},
      {[&] { return D.NodeNewInt("n", -3); }, false, xeElement, "n", "-3", "CharData"},
      {[&] { return D.NodeNewIntEx("n", 3, Ex); }, true, xeElement, "n", "3", "CharData"},
      {[&] { return D.NodeNewIntType("", 4, xeCharData); }, false, xeCharData, "CharData", "4", ""},
      {[&] { return D.NodeNewIntTypeEx("n", 5, xeElement, Ex, TwoNodes(D)); }, true, xeElement, "n",
       "5", "CharData x Comment"},
      {[&] { return D.NodeNewIntAttr("count", 3, OneAttribute(D)); }, false, xeElement, "count",
       "3", "id CharData"},
      {[&] { return D.NodeNewIntAttrEx("count", 3, Ex, OneAttribute(D)); }, true, xeElement,
       "count", "3", "id CharData"},
      {[&] { return D.NodeNewIntTypeAttr("count", 3, xeElement, OneAttribute(D)); }, false,
       xeElement, "count", "3", "id CharData"},
      {[&] { return D.NodeNewIntTypeAttrEx("count", 3, xeElement, Ex, OneAttribute(D)); }, true,
       xeElement, "count", "3", "id CharData"},
  };
  for (const auto& C : Cases) {
    // Reset before each case, so a value left by the previous Ex call cannot pass for this one.
    Ex = nullptr;
    const std::unique_ptr<TXmlNode> Node = C.Make();
    ASSERT_NE(Node, nullptr) << C.Name;
    EXPECT_EQ(Node->ElementType(), C.Type) << C.Name;
    EXPECT_EQ(Node->Name(), C.Name);
    EXPECT_EQ(Node->Value(), C.Value) << C.Name;
    EXPECT_EQ(ChildNames(Node.get()), C.Children) << C.Name;
    EXPECT_EQ(Ex, C.SetsEx ? Node.get() : nullptr) << C.Name;
    EXPECT_EQ(Node->Parent(), nullptr);
    EXPECT_EQ(&Node->Context(), Doc.get());
    // Each child, whether a given node or the generated CharData, must have been re-parented to
    // the new node.
    for (int32_t I = 0; I < Node->NodeCount(); ++I) EXPECT_EQ(Node->Nodes(I)->Parent(), Node.get());
  }
  // Nothing was attached to the document.
  EXPECT_EQ(Doc->RootNodeCount(), 1);
  // The root stays empty as well, so the nodes made through the document stay detached.
  EXPECT_EQ(Doc->Root()->NodeCount(), 0);
}

// Each kind maps to one of three outcomes: a class name, an error message, or null when
// NodeNewType returns no node.
TEST(NodeConstruction, EachKindGivesItsNodeClass) {
  // The class made for each kind, or the error of naming it or writing its (empty) value: the
  // declaration and the style sheet have fixed names, the document type has no value.
  const char* const cExpected[cElementTypeCount] = {
      "TElement",
      "TAttribute",
      "TCharData",
      "TComment",
      "TCData",
      "TConditionalSection",
      "cannot set name on this type of element",
      "cannot set name on this type of element",
      "cannot set value on this type of element",
      "TDtdElement",
      "TDtdAttList",
      "TDtdEntity",
      "TDtdNotation",
      "TInstruction",
      "TWhiteSpace",
      "TQuotedText",
      nullptr,  // no node class
      nullptr,
  };
  auto Doc = TXmlDocument::Create();
  for (int32_t Kind = 0; Kind < cElementTypeCount; ++Kind) {
    const auto Type = static_cast<TElementType>(Kind);
    const char* Expected = cExpected[Kind];
    SCOPED_TRACE(cElementTypeNames[Kind]);
    // The first character picks the check: null expects no node, 'T' expects that class name, and
    // anything else is the error text.
    if (!Expected)
      EXPECT_EQ(Doc->NodeNewType("", Type), nullptr);
    else if (Expected[0] != 'T')
      EXPECT_TRUE(RaisesError([&] { Doc->NodeNewType("", Type); }, "EXmlError", Expected));
    else
      EXPECT_STREQ(Doc->NodeNewType("", Type)->ClassName(), Expected);
  }
}

// Errors raised while a constructor names or fills the new node pass out of the call unchanged.
TEST(NodeConstruction, ErrorsOfNamingOrFillingReachTheCaller) {
  auto Doc = TXmlDocument::Create();
  TXmlDocument& D = *Doc;
  // A declaration's name is fixed, so naming it raises.
  EXPECT_TRUE(RaisesError([&] { D.NodeNewType("x", xeDeclaration); }, "EXmlError",
                          "cannot set name on this type of element"));
  // An attribute-type node takes no child nodes, so passing the two nodes raises.
  EXPECT_TRUE(RaisesError([&] { D.NodeNewTextType("", "v", xeAttribute, TwoNodes(D)); },
                          "EXmlError", "cannot add node to this type of element"));
  // CharData takes no attributes.
  EXPECT_TRUE(RaisesError([&] { D.NodeNewTextTypeAttr("", "v", xeCharData, OneAttribute(D)); },
                          "EXmlError", "cannot add attribute"));
  // A name on character data is refused on the debug channel, not raised.
  std::vector<TLoggedMessage> Messages;
  // Unlike the cases above, a name on CharData only posts a hint; the node is still made and keeps
  // the name "CharData".
  RecordMessages(*Doc, Messages);
  const std::unique_ptr<TXmlNode> Text = D.NodeNewTextType("name", "v", xeCharData);
  EXPECT_EQ(Text->Name(), "CharData");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Line(), "hint: cannot set name on this type of element");
}

TEST(NodeConstruction, Base64WithoutADocument) {
  const std::string Hundred(100, '\xA5');
  // Reference one-line form of the 100 bytes: 34 groups of four, 136 characters. The split case
  // below expects breaks after 76 characters, so 76 plus 60, with the control characters also
  // placed before the first line and after the last.
  const Utf8String Line = xmlEncodeBase64(Hundred);
  const struct {
    std::string Source;
    const char* ControlChars;
    Utf8String Text;
  } Encoded[] = {
      {"Man", "", "TWFu"},
      {"Man", "\r\n", "\r\nTWFu\r\n"},
      {Hundred, "", Line},
      {Hundred, "\n  ", "\n  " + Line.substr(0, 76) + "\n  " + Line.substr(76) + "\n  "},
      {"", "\r\n", ""},
  };
  // Each encoded form must decode back to its source with no handler, so the control characters
  // inserted by the encoder are skipped on decode.
  for (const auto& C : Encoded) {
    EXPECT_EQ(TXmlDocument::EncodeBase64(C.Source, C.ControlChars), C.Text);
    EXPECT_EQ(TXmlDocument::DecodeBase64(C.Text, nullptr), C.Source);
  }

  std::vector<TLoggedMessage> Messages;
  const TDebugEvent Record = RecordInto(Messages);
  // Spaces and line breaks inside the text are dropped quietly: "TW Fu\r\n" decodes to "Man" with
  // no message.
  EXPECT_EQ(TXmlDocument::DecodeBase64("TW Fu\r\n", Record), "Man");
  EXPECT_TRUE(Messages.empty());
  // After whitespace is dropped, these hold 3, 5 and 2 characters, none a multiple of four. Each
  // decodes to empty; only the calls with Record can post a message.
  for (const char* Short : {"TWF", "TWFuT", " T\nW "}) {
    EXPECT_EQ(TXmlDocument::DecodeBase64(Short, Record), "") << Short;
    EXPECT_EQ(TXmlDocument::DecodeBase64(Short, nullptr), "") << Short;
  }
  // One message per short input from the Record calls, three in all.
  ASSERT_EQ(Messages.size(), 3u);
  for (const TLoggedMessage& M : Messages) {
    // The static decoder has no document, so the sender is null.
    EXPECT_EQ(M.Sender, nullptr);
    EXPECT_EQ(M.Line(), "fail: error while calculating streamlength");
  }
  // Other damage is not a length and reaches the caller.
  EXPECT_TRUE(RaisesError([&] { TXmlDocument::DecodeBase64("TW*u", Record); }, "EFileFormatError",
                          "invalid character in binary stream"));
  EXPECT_EQ(Messages.size(), 3u);
}

}  // namespace
}  // namespace xml
