#pragma once
// Nodes with children: the container base, elements, the XML declaration and the style-sheet
// instruction.
//
// A container keeps two indices into its child list: FDirectNodeCount, how many leading children
// belong inside the start tag (attributes and the blanks the parser found between them), and
// FValueIndex, the child that carries the element's text value (-1 when there is none). Every
// insertion and removal keeps FValueIndex on the same node.
//
// The direct nodes always come first, since only they are written inside the tag: a node goes
// where its kind belongs, whatever index it is given. An attribute goes among the direct nodes
// (at the index asked when that is among them or right after them, else after the last of them);
// white space goes among them when it is inserted between them; every other node goes among the
// content (at the index asked when that is in the content, else first in the content). An
// exchange that would carry a node across the end of the tag is refused.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "xml/model/Node.h"
#include "xml/model/NodeList.h"

namespace xml {

// A container whose children are being written inside its markup (TMarkupWriter::WriteNode).
struct TMarkupFrame {
  const TContainerNode* Node;
  int32_t Next;   // index of the next child to write
  int32_t Depth;  // tree depth of the container; its children are one deeper
  bool Sub;       // an element with container children: its text goes on lines of its own
};

class TContainerNode : public TXmlNode {
 public:
  ~TContainerNode() override;
  const char* ClassName() const override { return "TContainerNode"; }
  TContainerNode* AsContainer() override { return this; }

  int32_t DirectNodeCount() const override { return FDirectNodeCount; }
  int32_t ContainerCount() const override;
  TXmlNode* Containers(int32_t Index) const override;
  int32_t ElementCount() const override;
  TXmlNode* Elements(int32_t Index) const override;
  int32_t NodeCount() const override { return FNodes.Count(); }
  int32_t AttributeCount() const override;
  using TXmlNode::Nodes;
  TXmlNode* Nodes(int32_t Index) const override { return FNodes.Items(Index); }
  // The child that carries the value, -1 when there is none.
  int32_t ValueIndex() const { return FValueIndex; }
  const TNodeList& ChildNodes() const { return FNodes; }

  void Clear() override;
  using TXmlNode::AttributeAdd;
  // Refuses null and attributes of another document with the debug message "XML owner is not
  // assigned" (level wsFail); the attribute then stays with the caller.
  void AttributeAdd(std::unique_ptr<TAttribute>&& AAttribute) override;
  // Nodes of another document are refused with EXmlError "XML owner is not assigned": their
  // names are identifiers of that document's table. A node that would become its own ancestor
  // (this node or one of its ancestors) is refused with EXmlError "cannot add a node to its own
  // subtree". Either way nothing changes.
  //
  // Appends ANode, or places it after the direct nodes when it is an attribute; returns the
  // index it got.
  int32_t NodeAdd(std::unique_ptr<TXmlNode>&& ANode) override;
  // Inserts ANode at Index (0 to NodeCount, else EListError), or where its kind belongs (see
  // above); NodeIndexOf tells where it went.
  void NodeInsert(int32_t Index, std::unique_ptr<TXmlNode>&& ANode) override;
  // NodeInsert before or after AOther (at -1 or 0 when AOther is not a child).
  void NodeInsertNear(std::unique_ptr<TXmlNode>&& ANode, const TXmlNode* AOther, bool IsBefore);
  void NodeDelete(int32_t Index) override;
  // The extracted node leaves with no parent: it is the caller's now.
  std::unique_ptr<TXmlNode> NodeExtract(TXmlNode* ANode) override;
  int32_t NodeIndexOf(const TXmlNode* ANode) const override { return FNodes.IndexOf(ANode); }
  // Swaps two children; the value index follows its node, the direct node count stays. A direct
  // node and a content node are not swapped: EXmlError "cannot exchange a node of the tag with a
  // node of the content".
  void NodeExchange(int32_t Index1, int32_t Index2) override;
  void NodesClear() override;
  // Deletes, in one pass over the children, each child for which ADrop answers true (asked in
  // order; it must not change this node's children). Deleting children one by one moves the rest
  // of the list each time, which grows with the square of a long list.
  void NodesDeleteIf(const std::function<bool(TXmlNode& AChild)>& ADrop);
  // Moves the content (the children after the direct nodes) of each child container for which
  // ALeftOpen answers true out behind that child, in its order; content moved out is asked about
  // in turn, so a child left open inside one left open ends up beside it too. AMoved hears of
  // each container whose content moved. One pass over the children however many move, where
  // moving them one by one would shift the rest of the list each time.
  void HoistContentOfChildren(const std::function<bool(const TContainerNode& AChild)>& ALeftOpen,
                              const std::function<void(TContainerNode& AChild)>& AMoved);
  TXmlNode* NextSibling(const TXmlNode* ANode) const override;
  TXmlNode* FirstNodeByType(TElementType AType) const override;

  // Whether a child past the direct nodes is a container.
  virtual bool HasSubContainers() const;
  // The closing style in effect: the document's unless that is ncDefault, else the node's own.
  virtual TNodeClosingStyle NodeClosingStyle() const;
  void SetNodeClosingStyle(TNodeClosingStyle AValue) { FNodeClosingStyle = AValue; }

  // Writes the first Count children that belong in a tag: each attribute after one space (or
  // after the white space kept before it), the character data as it stands; nothing else.
  void WriteAttributeList(TStream& S, int32_t Count) const;

 protected:
  explicit TContainerNode(TComponent* AOwner);
  void CopyFields(const TXmlNode& ASource) override;
  // As above through W; ChildDepth is the tree depth of the children.
  void WriteAttributeList(TMarkupWriter& W, int32_t Count, int32_t ChildDepth) const;

  // --- writing nested markup (bodies in xml/writing/) ---
  // The writer writes a container and the containers inside it in one loop over a stack of
  // frames rather than by recursion, so a tree as deep as its input makes it is written without
  // exhausting the call stack. A container writes what comes before its children and sets
  // AFrame.Next to the first child to write (false: the node is complete, it has no children to
  // write); then, around each child, WriteBeforeChild (false: the child is not written) and
  // WriteAfterChild; then WriteClosing. The base writes the whole node with WriteMarkup.
  friend class TMarkupWriter;
  virtual bool WriteOpening(TMarkupWriter& W, TMarkupFrame& AFrame) const;
  virtual bool WriteBeforeChild(TMarkupWriter& /*W*/, const TMarkupFrame& /*AFrame*/,
                                int32_t /*Index*/, const TXmlNode& /*AChild*/) const {
    return true;
  }
  virtual void WriteAfterChild(TMarkupWriter& /*W*/, const TMarkupFrame& /*AFrame*/,
                               const TXmlNode& /*AChild*/) const {}
  virtual void WriteClosing(TMarkupWriter& /*W*/, const TMarkupFrame& /*AFrame*/) const {}

  // --- parsing (bodies in xml/reading/) ---
  // Reads attributes (and, when white space is preserved, the blanks between them) up to the
  // byte that ends the list: "!", "/", ">" or "?", consumed; "<" (a tag left open), not
  // consumed; 0 at the end of the stream.
  virtual char ParseAttributeList(TXmlParser& P);
  // Reads content up to the end tag. Returns the node the end tag closes (normally this one),
  // another node after a repair or a child's mismatch, or null.
  virtual TXmlNode* ParseChildren(TXmlParser& P, TElementTypes AllowedTypes);
  // Reads what stands between two pieces of markup; containers without text read nothing.
  virtual void ParseIntermediateData(TXmlParser& /*P*/) {}

  TNodeList FNodes;
  int32_t FDirectNodeCount = 0;
  int32_t FValueIndex = -1;
  TNodeClosingStyle FNodeClosingStyle = ncDefault;

 private:
  friend class TXmlNode;        // the deep copy sets the indices of the copies
  friend class TContentParser;  // runs the content loops of nested elements without recursion
  friend class TNodeContext;    // keeps the attribute index (AttributeIndex.h)
  friend class TBinaryXml;      // stores and restores the child list and its indices as they are
  friend class TTreeRelease;    // walks the trees it releases by whole pool blocks
  friend class TAttribute;      // a renamed attribute drops it
  // Puts ANode at Index, among the direct nodes when ADirect; the checks are done.
  void InsertChild(int32_t Index, std::unique_ptr<TXmlNode>&& ANode, bool ADirect);
  // Deletes the children whose entries in ADrop (one per child) are true, in one pass.
  void NodesDelete(const std::vector<bool>& ADrop);
  // Refuses ANode unless it may become a child of this node.
  void CheckNewChild(const TXmlNode& ANode) const;
  void AdjustIndicesForRemoval(int32_t Index);
  // The attribute index (if this node has the document's) no longer holds after a change of
  // the attributes.
  void AttributesChanged() {
    if (FHasAttributeIndex) Context().DropAttributeIndex();
  }
  // The same when ANode, a child, is removed or moved.
  void ChildLeaving(const TXmlNode& ANode) {
    if (FHasAttributeIndex && ANode.AsAttribute()) Context().DropAttributeIndex();
  }

  // Whether the document's attribute index is this node's; it sits in the room the one-byte
  // closing style leaves before the next field.
  mutable bool FHasAttributeIndex = false;
};

class TElement : public TContainerNode {
 public:
  explicit TElement(TComponent* AOwner) : TContainerNode(AOwner) {}
  const char* ClassName() const override { return "TElement"; }
  TNodeClass ClassType() const override { return NodeClassOf<TElement>(); }
  TElement* AsElement() override { return this; }
  TElementType ElementType() const override { return xeElement; }

  std::string_view NameView() const override { return GetStringView(FNameID); }
  void SetName(const Utf8String& AValue) override { FNameID = AddString(AValue); }
  // The symbol identifier of the name.
  int32_t NameID() const { return FNameID; }
  // The value of the text child at the value index, with the document's line ends.
  std::string_view ValueView(Utf8String& AScratch) const override;
  // Writes the text child at the value index, creating it right after the start tag when
  // missing; the empty value removes it.
  void SetValue(const Utf8String& AValue) override;

  // Reads the start tag, the content and the end tag, nested elements included.
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  friend class TContentParser;  // interns the names it reads without a copy
  friend class TBinaryXml;      // renumbers and restores the name identifier
  void CopyFields(const TXmlNode& ASource) override;
  // The start tag, which completes an element without content under the short closing style;
  // then the text and the elements among the children, laid out; then the end tag.
  bool WriteOpening(TMarkupWriter& W, TMarkupFrame& AFrame) const override;
  bool WriteBeforeChild(TMarkupWriter& W, const TMarkupFrame& AFrame, int32_t Index,
                        const TXmlNode& AChild) const override;
  void WriteAfterChild(TMarkupWriter& W, const TMarkupFrame& AFrame,
                       const TXmlNode& AChild) const override;
  void WriteClosing(TMarkupWriter& W, const TMarkupFrame& AFrame) const override;
  void ParseIntermediateData(TXmlParser& P) override;

  int32_t FNameID = 0;
};

// The XML declaration; its pseudo-attributes are attribute children.
class TDeclaration : public TContainerNode {
 public:
  explicit TDeclaration(TComponent* AOwner) : TContainerNode(AOwner) {}
  const char* ClassName() const override { return "TDeclaration"; }
  TNodeClass ClassType() const override { return NodeClassOf<TDeclaration>(); }
  TElementType ElementType() const override { return xeDeclaration; }
  std::string_view NameView() const override { return "xml"; }

  Utf8String Version() const { return AttributeValueByName("version"); }
  void SetVersion(const Utf8String& AValue) { SetAttributeValueByName("version", AValue); }
  Utf8String Encoding() const { return AttributeValueByName("encoding"); }
  void SetEncoding(const Utf8String& AValue) { SetAttributeValueByName("encoding", AValue); }

  // Reads the pseudo-attributes up to "?>".
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  // Ends with a line end in every layout.
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;
};

// The xml-stylesheet instruction; reads like a declaration.
class TStyleSheet : public TDeclaration {
 public:
  explicit TStyleSheet(TComponent* AOwner) : TDeclaration(AOwner) {}
  const char* ClassName() const override { return "TStyleSheet"; }
  TNodeClass ClassType() const override { return NodeClassOf<TStyleSheet>(); }
  TElementType ElementType() const override { return xeStylesheet; }
  std::string_view NameView() const override { return "xml-stylesheet"; }

 protected:
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;
};

template <class T>
T* TXmlNode::CreateParentNear(TComponent* AOwner, TXmlNode* AParent, TXmlNode* ANode,
                              bool IsBefore) {
  auto Node = std::make_unique<T>(AOwner);
  TContainerNode* Container = AParent ? AParent->AsContainer() : nullptr;
  if (!Container) throw EXmlError("XML parent is not assigned");
  T* Result = Node.get();
  Container->NodeInsertNear(std::move(Node), ANode, IsBefore);
  return Result;
}

}  // namespace xml
