// Nodes built in code: attributes with typed values, and nodes of any kind with a name, a
// value, attributes and children in one call. Every node is created for this document and
// handed to the caller unattached. Also the document's Base64 helpers, which need no document.
#include <utility>

#include "xml/document/Document.h"
#include "xml/values/ValueText.h"

namespace xml {

// --- attributes ---

std::unique_ptr<TAttribute> TXmlDocument::AttrText(const Utf8String& AName,
                                                   const Utf8String& AValue) {
  // Every typed Attr method ends here. The attribute is made for this document, named and given
  // its text, then handed to the caller, who owns it and must attach it to a node.
  auto Attribute = TXmlNode::MakeFor<TAttribute>(*this);
  Attribute->SetName(AName);
  Attribute->SetValue(AValue);
  return Attribute;
}

std::unique_ptr<TAttribute> TXmlDocument::AttrInt(const Utf8String& AName, int32_t AValue) {
  // Only the converted text is stored, so reading the number back means converting that text
  // again.
  return AttrText(AName, xmlIntToString(AValue));
}

std::unique_ptr<TAttribute> TXmlDocument::AttrInt64(const Utf8String& AName, int64_t AValue) {
  return AttrText(AName, xmlInt64ToString(AValue));
}

// Which AttrHex runs depends on the argument's static type: an int32_t value selects this one and
// an int64_t value the next. ADigits goes unchanged to the converter.
std::unique_ptr<TAttribute> TXmlDocument::AttrHex(const Utf8String& AName, int32_t AValue,
                                                  int32_t ADigits) {
  return AttrText(AName, xmlIntToHex(AValue, ADigits));
}

std::unique_ptr<TAttribute> TXmlDocument::AttrHex(const Utf8String& AName, int64_t AValue,
                                                  int32_t ADigits) {
  return AttrText(AName, xmlInt64ToHex(AValue, ADigits));
}

std::unique_ptr<TAttribute> TXmlDocument::AttrFloat(const Utf8String& AName, double AValue) {
  // Reads the module-level defaults on every call rather than this document's own settings, so
  // changing xmlDocumentDefaults() after the document was built still changes the text written
  // here.
  const TXmlSettings& Defaults = xmlDocumentDefaults();
  return AttrFloat(AName, AValue, Defaults.FloatSignificantDigits, Defaults.FloatAllowScientific);
}

std::unique_ptr<TAttribute> TXmlDocument::AttrFloat(const Utf8String& AName, double AValue,
                                                    int32_t ASignificantDigits,
                                                    bool AAllowScientific) {
  return AttrText(AName, xmlFloatToString(AValue, ASignificantDigits, AAllowScientific));
}

std::unique_ptr<TAttribute> TXmlDocument::AttrDateTime(const Utf8String& AName, TDateTime AValue) {
  // Unlike AttrFloat without digits, this takes its precision from the document's own settings:
  // FSettings.SplitSecondDigits is passed on, and the other flags are fixed.
  return AttrText(AName,
                  xmlDateTimeToString(true, true, FSettings.SplitSecondDigits, false, AValue));
}

std::unique_ptr<TAttribute> TXmlDocument::AttrBool(const Utf8String& AName, bool AValue) {
  return AttrText(AName, xmlBoolToString(AValue));
}

// --- nodes of any kind ---

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewTextTypeAttr(const Utf8String& AName,
                                                            const Utf8String& AValue,
                                                            TElementType AElementType,
                                                            TAttributeList AAttributes,
                                                            TNodeOwnerList ANodes) {
  // Returns nullptr without creating anything when the type lies past the table or the table holds
  // no class for it. Every NodeNew variant hands that nullptr back unchanged, and the Ex variants
  // also store it in AXmlNode.
  if (AElementType >= cElementTypeCount || !cNodeClass[AElementType]) return nullptr;
  // cNodeClass picks the node class for the type, so one path builds every kind of node. The node
  // is made for this document but has no parent yet.
  std::unique_ptr<TXmlNode> Node = TXmlNode::MakeFor(cNodeClass[AElementType], *this);
  Node->SetName(AName);
  // The value goes to the node itself through SetValue; no child text node is created for it.
  Node->SetValue(AValue);
  // Both lists arrive by value and are moved in, leaving the caller's lists moved-from. On the
  // nullptr path above they are never added to a node and end with this call.
  Node->AttributesAdd(std::move(AAttributes));
  Node->NodesAdd(std::move(ANodes));
  return Node;
}

namespace {

// Records the raw address in AXmlNode before ownership moves on. The caller can then still reach
// the node after passing the unique_ptr into a parent's list. A failed creation sets AXmlNode to
// nullptr, and the address is usable only while the node lives.
std::unique_ptr<TXmlNode> Remembered(std::unique_ptr<TXmlNode> ANode, TXmlNode*& AXmlNode) {
  AXmlNode = ANode.get();
  return ANode;
}

}  // namespace

std::unique_ptr<TXmlNode> TXmlDocument::NodeNew(const Utf8String& AName) {
  // An element with an empty value and no attributes or children.
  return NodeNewTextTypeAttr(AName, {}, xeElement, {}, {});
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNew(const Utf8String& AName, TNodeOwnerList ANodes) {
  return NodeNewTextTypeAttr(AName, {}, xeElement, {}, std::move(ANodes));
}

// The Ex variants differ from their plain twins only in also writing the new node's address into
// AXmlNode through Remembered.
std::unique_ptr<TXmlNode> TXmlDocument::NodeNewEx(const Utf8String& AName, TXmlNode*& AXmlNode,
                                                  TNodeOwnerList ANodes) {
  return Remembered(NodeNewTextTypeAttr(AName, {}, xeElement, {}, std::move(ANodes)), AXmlNode);
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewType(const Utf8String& AName,
                                                    TElementType AElementType,
                                                    TNodeOwnerList ANodes) {
  // Any type that has an entry in cNodeClass can be built here, so the result need not be an
  // element. An unlisted type gives nullptr.
  return NodeNewTextTypeAttr(AName, {}, AElementType, {}, std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewTypeEx(const Utf8String& AName,
                                                      TElementType AElementType,
                                                      TXmlNode*& AXmlNode, TNodeOwnerList ANodes) {
  return Remembered(NodeNewTextTypeAttr(AName, {}, AElementType, {}, std::move(ANodes)), AXmlNode);
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewAttr(const Utf8String& AName,
                                                    TAttributeList AAttributes,
                                                    TNodeOwnerList ANodes) {
  return NodeNewTextTypeAttr(AName, {}, xeElement, std::move(AAttributes), std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewAttrEx(const Utf8String& AName, TXmlNode*& AXmlNode,
                                                      TAttributeList AAttributes,
                                                      TNodeOwnerList ANodes) {
  return Remembered(
      NodeNewTextTypeAttr(AName, {}, xeElement, std::move(AAttributes), std::move(ANodes)),
      AXmlNode);
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewText(const Utf8String& AName,
                                                    const Utf8String& AValue,
                                                    TNodeOwnerList ANodes) {
  return NodeNewTextTypeAttr(AName, AValue, xeElement, {}, std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewTextEx(const Utf8String& AName,
                                                      const Utf8String& AValue, TXmlNode*& AXmlNode,
                                                      TNodeOwnerList ANodes) {
  return Remembered(NodeNewTextTypeAttr(AName, AValue, xeElement, {}, std::move(ANodes)), AXmlNode);
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewTextType(const Utf8String& AName,
                                                        const Utf8String& AValue,
                                                        TElementType AElementType,
                                                        TNodeOwnerList ANodes) {
  return NodeNewTextTypeAttr(AName, AValue, AElementType, {}, std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewTextTypeEx(const Utf8String& AName,
                                                          const Utf8String& AValue,
                                                          TElementType AElementType,
                                                          TXmlNode*& AXmlNode,
                                                          TNodeOwnerList ANodes) {
  return Remembered(NodeNewTextTypeAttr(AName, AValue, AElementType, {}, std::move(ANodes)),
                    AXmlNode);
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewTextAttr(const Utf8String& AName,
                                                        const Utf8String& AValue,
                                                        TAttributeList AAttributes,
                                                        TNodeOwnerList ANodes) {
  return NodeNewTextTypeAttr(AName, AValue, xeElement, std::move(AAttributes), std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewTextAttrEx(const Utf8String& AName,
                                                          const Utf8String& AValue,
                                                          TXmlNode*& AXmlNode,
                                                          TAttributeList AAttributes,
                                                          TNodeOwnerList ANodes) {
  return Remembered(
      NodeNewTextTypeAttr(AName, AValue, xeElement, std::move(AAttributes), std::move(ANodes)),
      AXmlNode);
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewTextTypeAttrEx(
    const Utf8String& AName, const Utf8String& AValue, TElementType AElementType,
    TXmlNode*& AXmlNode, TAttributeList AAttributes, TNodeOwnerList ANodes) {
  return Remembered(
      NodeNewTextTypeAttr(AName, AValue, AElementType, std::move(AAttributes), std::move(ANodes)),
      AXmlNode);
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewInt(const Utf8String& AName, int32_t AValue,
                                                   TNodeOwnerList ANodes) {
  // The integer variants convert the number and then follow the matching Text variant, so the same
  // rules for type, nullptr and AXmlNode apply. The conversion runs even when the type is later
  // rejected.
  return NodeNewText(AName, xmlIntToString(AValue), std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewIntEx(const Utf8String& AName, int32_t AValue,
                                                     TXmlNode*& AXmlNode, TNodeOwnerList ANodes) {
  return NodeNewTextEx(AName, xmlIntToString(AValue), AXmlNode, std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewIntType(const Utf8String& AName, int32_t AValue,
                                                       TElementType AElementType,
                                                       TNodeOwnerList ANodes) {
  return NodeNewTextType(AName, xmlIntToString(AValue), AElementType, std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewIntTypeEx(const Utf8String& AName, int32_t AValue,
                                                         TElementType AElementType,
                                                         TXmlNode*& AXmlNode,
                                                         TNodeOwnerList ANodes) {
  return NodeNewTextTypeEx(AName, xmlIntToString(AValue), AElementType, AXmlNode,
                           std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewIntAttr(const Utf8String& AName, int32_t AValue,
                                                       TAttributeList AAttributes,
                                                       TNodeOwnerList ANodes) {
  return NodeNewTextAttr(AName, xmlIntToString(AValue), std::move(AAttributes), std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewIntAttrEx(const Utf8String& AName, int32_t AValue,
                                                         TXmlNode*& AXmlNode,
                                                         TAttributeList AAttributes,
                                                         TNodeOwnerList ANodes) {
  return NodeNewTextAttrEx(AName, xmlIntToString(AValue), AXmlNode, std::move(AAttributes),
                           std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewIntTypeAttr(const Utf8String& AName, int32_t AValue,
                                                           TElementType AElementType,
                                                           TAttributeList AAttributes,
                                                           TNodeOwnerList ANodes) {
  // This one calls the core directly instead of a Text variant, with the same result.
  return NodeNewTextTypeAttr(AName, xmlIntToString(AValue), AElementType, std::move(AAttributes),
                             std::move(ANodes));
}

std::unique_ptr<TXmlNode> TXmlDocument::NodeNewIntTypeAttrEx(
    const Utf8String& AName, int32_t AValue, TElementType AElementType, TXmlNode*& AXmlNode,
    TAttributeList AAttributes, TNodeOwnerList ANodes) {
  return NodeNewTextTypeAttrEx(AName, xmlIntToString(AValue), AElementType, AXmlNode,
                               std::move(AAttributes), std::move(ANodes));
}

// --- Base64 ---

Utf8String TXmlDocument::EncodeBase64(const std::string& ASource, const Utf8String& AControlChars) {
  // Empty input gives an empty string with no control characters added.
  if (ASource.empty()) return {};
  // The encoded text goes to xmlAddControlChars with AControlChars and cBase64LineLength.
  // DecodeBase64 removes such characters again before it checks the length.
  return xmlAddControlChars(xmlEncodeBase64(ASource), AControlChars, cBase64LineLength);
}

std::string TXmlDocument::DecodeBase64(const Utf8String& ASource, const TDebugEvent& AOnDebug) {
  // Only a length that is not whole groups is reported; other damage reaches the caller.
  const Utf8String Text = xmlRemoveControlChars(ASource);
  // Base64 comes in groups of four characters. 8 characters pass, while 10 leave a remainder of 2
  // and are refused: they are reported through AOnDebug when one is given and returned as empty
  // bytes. Empty text passes, since 0 % 4 == 0, and goes on to the decoder.
  if (Text.size() % 4 != 0) {
    // The failure is reported with no node, because it belongs to none.
    if (AOnDebug) AOnDebug(nullptr, wsFail, "error while calculating streamlength");
    return {};
  }
  return xmlDecodeBase64(Text);
}

}  // namespace xml
