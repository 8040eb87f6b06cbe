#pragma once
// TXmlNode: the base of every node of a document tree. It fixes the protocol all nodes answer
// (name, value, kind, children, search, comparison, copying, path) and refuses what a node cannot
// do with the library's fixed messages; the container classes implement the child operations.
//
// A node belongs to one document for its whole life: it keeps its name and value as symbol
// identifiers of that document's table and reads its settings from it, all through the document's
// TNodeContext (NodeContext.h). Whoever owns a node holds it in a std::unique_ptr: a container
// owns its children, the document its root nodes.
//
// Reading without copies: NameView() and ValueView() give the text in place where it is stored
// as it reads; Nodes() and Attributes() are ranges for range-for; Visit() walks a subtree with
// enter and leave callbacks (TreeWalk.h), without recursion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "xml/base/Types.h"
#include "xml/debug/Debug.h"
#include "xml/debug/Errors.h"
#include "xml/model/NodeContext.h"
#include "xml/model/NodePool.h"
#include "xml/model/NodeTypes.h"
#include "xml/values/DateTime.h"

namespace xml {

class TStream;
class TByteSink;
class TXmlDocument;
class TContainerNode;
class TElement;
class TAttribute;
class TCharData;
class TMarkupWriter;
class TXmlParser;
class TNodeVisitor;
template <class TItem>
class TChildRange;
using TNodeRange = TChildRange<TXmlNode>;
using TAttributeRange = TChildRange<TAttribute>;

class TXmlNode : public TDebugPersistent {
 public:
  // Raises EXmlError "XML owner is not assigned" unless AOwner is a document (a TNodeContext).
  explicit TXmlNode(TComponent* AOwner);
  ~TXmlNode() override = default;
  TXmlNode(const TXmlNode&) = delete;
  TXmlNode& operator=(const TXmlNode&) = delete;
  const char* ClassName() const override { return "TXmlNode"; }

  // The nodes a parse creates come from its document's node pool, the others from the heap
  // (NodePool.h); either way a node is created and deleted like any other object.
  static void* operator new(std::size_t ASize) { return TNodePool::Allocate(ASize); }
  static void operator delete(void* P, std::size_t ASize) noexcept { TNodePool::Free(P, ASize); }

  // A node of class T, or of AClass, for AContext, from the context's node pool: how the library
  // creates the nodes it builds in code.
  template <class T>
  static std::unique_ptr<T> MakeFor(TNodeContext& AContext) {
    const TNodePoolScope Scope(AContext.NodePool());
    return std::make_unique<T>(&AContext);
  }
  static std::unique_ptr<TXmlNode> MakeFor(TNodeClass AClass, TNodeContext& AContext) {
    const TNodePoolScope Scope(AContext.NodePool());
    return AClass(&AContext);
  }

  // Construction helpers. CreateParent and CreateParentNear hand the node to AParent, which
  // owns it from then on; they raise "XML parent is not assigned" for a null parent (for
  // CreateParentNear: a parent that is not a container).
  template <class T>
  static std::unique_ptr<T> CreateWithName(TComponent* AOwner, const Utf8String& AName);
  template <class T>
  static std::unique_ptr<T> CreateWithNameValue(TComponent* AOwner, const Utf8String& AName,
                                                const Utf8String& AValue);
  template <class T>
  static T* CreateParent(TComponent* AOwner, TXmlNode* AParent);
  template <class T>
  static T* CreateParentNear(TComponent* AOwner, TXmlNode* AParent, TXmlNode* ANode, bool IsBefore);

  static UnicodeString Utf8ToWide(const Utf8String& S);
  // Also turns CR LF and lone CR into LF.
  static Utf8String WideToUtf8(const UnicodeString& W);

  // The document this node belongs to: its services to the node, and the document itself (null
  // when the context is not a TXmlDocument; defined with the document class).
  TNodeContext& Context() const { return *static_cast<TNodeContext*>(FOwner); }
  TXmlDocument* Document() const;
  TXmlNode* Parent() const { return FParent; }
  // The class reference of this node's own class.
  virtual TNodeClass ClassType() const = 0;

  // Name and value. Values read unescaped and with the document's line ends; writing escapes.
  Utf8String Name() const { return Utf8String(NameView()); }
  Utf8String Value() const;
  // The name without a copy: valid until the name changes or the document is cleared or loaded.
  virtual std::string_view NameView() const { return {}; }
  // The value without a copy where the stored text reads as it stands (no references to
  // resolve, no line ends to convert); otherwise the value is built in AScratch. The view is
  // valid as long as the name's view and, when it points there, AScratch.
  virtual std::string_view ValueView(Utf8String& AScratch) const;
  virtual void SetName(const Utf8String& AValue);
  virtual void SetValue(const Utf8String& AValue);
  UnicodeString NameUnicode() const { return Utf8ToWide(Name()); }
  void SetNameUnicode(const UnicodeString& AValue) { SetName(WideToUtf8(AValue)); }
  UnicodeString ValueUnicode() const { return Utf8ToWide(Value()); }
  void SetValueUnicode(const UnicodeString& AValue) { SetValue(WideToUtf8(AValue)); }
  // What WriteContent writes; empty for every kind but the DTD declarations.
  virtual Utf8String Content() const;

  virtual TElementType ElementType() const { return xeError; }
  const char* ElementTypeName() const { return cElementTypeNames[ElementType()]; }

  // Children. Indexed reads give null outside the range. Elements and Containers count only the
  // children past the direct nodes (the attributes and what stands between them in the tag).
  virtual int32_t DirectNodeCount() const { return 0; }
  virtual int32_t ContainerCount() const { return 0; }
  virtual TXmlNode* Containers(int32_t Index) const;
  virtual int32_t ElementCount() const { return 0; }
  virtual TXmlNode* Elements(int32_t Index) const;
  virtual int32_t NodeCount() const { return 0; }
  virtual int32_t AttributeCount() const;
  virtual TXmlNode* Nodes(int32_t Index) const;

  // Layout as the writer applies it: the indentation for this node's depth (readable layout
  // only), the line end after markup (readable layout only), and the line end of the style.
  Utf8String GetIndent() const;
  Utf8String GetEndOfLine() const;
  Utf8String GetEolString() const;

  virtual int32_t NodeIndexByName(const Utf8String& AName) const;
  // NodeFindOrCreate(AName), then its Value.
  virtual void WriteNodeValue(const Utf8String& AName, const Utf8String& AValue);
  virtual void WriteContent(TStream& S) const;
  // Makes this node a deep copy of ANode: its own state, then its children re-created for this
  // node's document. Raises "CopyFrom can only be used with TXmlNode descendants" for null.
  // Only state that ANode's class shares with this node's class is copied.
  virtual void CopyFrom(const TXmlNode* ANode);
  // Writes the node's markup, laid out for its depth in the tree, as UTF-8 to S; a node that has
  // none writes nothing. Each class supplies its markup through WriteMarkup. A short write
  // raises EWriteError.
  virtual void WriteStream(TStream& S) const;
  // The same into a sink (the encoding writer of a save).
  void WriteTo(TByteSink& ASink) const;
  // The markup WriteStream writes, as a UTF-8 string.
  Utf8String WriteToString() const;
  // Reads the rest of this node from P, just after its opening markup, and returns the node
  // its caller must treat as finished: normally this one; another node when the markup closed
  // something else; null when this node was left incomplete. A node without markup of its own
  // reads nothing. The bodies live in xml/reading/.
  virtual TXmlNode* ParseStream(TXmlParser& /*P*/) { return this; }
  // Removes the children (containers); the name and the closing style stay.
  virtual void Clear() {}
  // Removes every empty descendant (no children and an empty value), children before parents.
  virtual void DeleteEmptyNodes();
  // Removes this node from its parent, which destroys it; does nothing without parent.
  virtual void Delete();

  // Attribute and child operations; the base refuses them.
  // Adds AAttribute after the direct nodes. AAttribute is moved from only when it was taken.
  virtual void AttributeAdd(std::unique_ptr<TAttribute>&& AAttribute);
  // Creates an attribute for this node's document with AName and AValue (escaped) and adds it.
  void AttributeAdd(const Utf8String& AName, const Utf8String& AValue);
  void AttributesAdd(std::vector<std::unique_ptr<TAttribute>> AAttributes);
  virtual void AttributesClear();
  virtual void ElementsClear();
  virtual int32_t AttributeIndexByName(const Utf8String& AName) const;
  // Appends ANode and returns its index; -1 for null. NodeAdd and NodeInsert move from ANode only
  // when they take it: a refused node stays with the caller.
  virtual int32_t NodeAdd(std::unique_ptr<TXmlNode>&& ANode);
  void NodesAdd(std::vector<std::unique_ptr<TXmlNode>> ANodes);
  virtual void NodeDelete(int32_t Index);
  // Takes ANode out of the children and hands it to the caller; null when it is not a child.
  virtual std::unique_ptr<TXmlNode> NodeExtract(TXmlNode* ANode);
  virtual void NodeRemove(TXmlNode* ANode);
  virtual int32_t NodeIndexOf(const TXmlNode* /*ANode*/) const { return -1; }
  virtual void NodeInsert(int32_t Index, std::unique_ptr<TXmlNode>&& ANode);
  virtual void NodeExchange(int32_t Index1, int32_t Index2);
  virtual TXmlNode* NodeFindOrCreate(const Utf8String& AName);
  // Creates a child of the class that belongs to this node's own kind, named AName.
  virtual TXmlNode* NodeNew(const Utf8String& AName);
  virtual TXmlNode* NodeNewAtIndex(int32_t Index, const Utf8String& AName);
  virtual void NodesClear();

  // The children for range-for: for (TXmlNode* Child : Node->Nodes()) ...
  TNodeRange Nodes() const;
  // Attributes among the children, counted over the whole child list; Attributes() for
  // range-for.
  TAttribute* Attributes(int32_t Index) const;
  TAttributeRange Attributes() const;
  Utf8String AttributeName(int32_t Index) const;
  TAttribute* AttributeByName(const Utf8String& AName) const;
  Utf8String AttributeValueByName(const Utf8String& AName) const;
  // Overwrites the first attribute named AName, or adds a new one after the direct nodes.
  void SetAttributeValueByName(const Utf8String& AName, const Utf8String& AValue);
  void AttributeDelete(int32_t Index);
  void ElementDelete(int32_t Index);

  // Search. Names match case-insensitively (HasAttribute: byte for byte). A NodeName that
  // begins with "/" is an absolute path compared with the FullPath of each descendant.
  TXmlNode* NodeByName(const Utf8String& AName) const;
  // Clears AList and fills it with the children named AName; does nothing for a null list.
  void NodesByName(const Utf8String& AName, TNodeRefList* AList) const;
  virtual TXmlNode* FindNode(const Utf8String& NodeName) const;
  virtual void FindNodes(const Utf8String& NodeName, TNodeRefList& AList) const;
  TXmlNode* NodeByAttributeValue(const Utf8String& NodeName, const Utf8String& AttribName,
                                 const Utf8String& AttribValue, bool ShouldRecurse) const;
  TXmlNode* NodeByAttributeValue(const Utf8String& NodeName, const Utf8String& AttribName,
                                 const UnicodeString& AttribValue, bool ShouldRecurse) const;
  virtual TXmlNode* NextSibling(const TXmlNode* /*ANode*/) const { return nullptr; }
  virtual TXmlNode* FirstNodeByType(TElementType /*AType*/) const { return nullptr; }
  virtual bool HasAttribute(const Utf8String& AName) const;
  // Sorts the children with Compare, or by name when it is empty. The direct nodes and the
  // content are sorted each within their own range, so attributes stay inside the tag.
  void SortChildNodes(const TXmlNodeCompareFunction& Compare = nullptr);

  // Calls AVisitor.Enter for this node and each descendant in document order, and Leave once
  // a node's descendants are done (TreeWalk.h).
  void Visit(TNodeVisitor& AVisitor);

  // Position in the tree. Root-level nodes have depth 0 and no index in a parent.
  int32_t TreeDepth() const;
  int32_t IndexInParent() const;
  // "/" and the names of the nodes from the root-level node down to this one, joined by "/".
  Utf8String FullPath() const;

  void Assign(TDebugPersistent* Source) override;
  bool IsEmpty() const { return NodeCount() == 0 && Value().empty(); }
  bool IsClear() const { return IsEmpty() && Name().empty(); }
  // Compares this node with ANode by Options (see TXmlCompareOption); the nodes found to
  // differ are appended to MismatchNodes when it is given. The comparison runs one way.
  bool IsEqualTo(const TXmlNode* ANode, TXmlCompareOptions Options,
                 TNodeRefList* MismatchNodes = nullptr) const;

  // --- typed values (TypedValues.cpp) ---
  // Booleans, integers, floating point, date-times, strings and binary data stored as text:
  // this node's own value, a named attribute's, or a named child's. Written texts follow the
  // document's FloatSignificantDigits, FloatAllowScientific, SplitSecondDigits and UseLocalBias;
  // they are read back whatever the locale.
  //
  // This node's value. The Def getters give ADefault for text that does not convert (the float
  // reader also takes a decimal comma); the strict ones raise EConvertError. Date-times are read
  // as they stand, without the local offset.
  virtual bool GetValueAsBoolDef(bool ADefault) const;
  virtual double GetValueAsFloatDef(double ADefault) const;
  virtual TDateTime GetValueAsDateTimeDef(TDateTime ADefault) const;
  virtual int32_t GetValueAsIntegerDef(int32_t ADefault) const;
  virtual int64_t GetValueAsInt64Def(int64_t ADefault) const;
  virtual bool GetValueAsBool() const;
  virtual double GetValueAsFloat() const;
  virtual TDateTime GetValueAsDateTime() const;
  virtual int32_t GetValueAsInteger() const;
  virtual int64_t GetValueAsInt64() const;
  virtual void SetValueAsBool(bool AValue);
  // Raises "significant digits out of range" when the document's FloatSignificantDigits is
  // outside 1 to 9.
  virtual void SetValueAsFloat(double AValue);
  // The date alone; the time alone (with fraction and zone); both.
  virtual void SetValueAsDate(TDateTime AValue);
  virtual void SetValueAsTime(TDateTime AValue);
  virtual void SetValueAsDateTime(TDateTime AValue);
  virtual void SetValueAsInteger(int32_t AValue);
  virtual void SetValueAsInt64(int64_t AValue);
  bool ValueAsBool() const { return GetValueAsBool(); }
  double ValueAsFloat() const { return GetValueAsFloat(); }
  TDateTime ValueAsDateTime() const { return GetValueAsDateTime(); }
  int32_t ValueAsInteger() const { return GetValueAsInteger(); }
  int64_t ValueAsInt64() const { return GetValueAsInt64(); }

  // The value of the first attribute named AName (a missing one reads as empty), or ADefault
  // when it does not convert; the string readers give ADefault for an empty text. The
  // date-time reader applies the local offset when the document's UseLocalBias is set.
  virtual bool ReadAttributeBool(const Utf8String& AName, bool ADefault) const;
  virtual int32_t ReadAttributeInteger(const Utf8String& AName, int32_t ADefault) const;
  virtual int64_t ReadAttributeInt64(const Utf8String& AName, int64_t ADefault) const;
  virtual double ReadAttributeFloat(const Utf8String& AName, double ADefault) const;
  virtual Utf8String ReadAttributeString(const Utf8String& AName, const Utf8String& ADefault) const;
  virtual UnicodeString ReadAttributeUnicodeString(const Utf8String& AName,
                                                   const UnicodeString& ADefault) const;
  virtual AnsiString ReadAttributeAnsiString(const Utf8String& AName,
                                             const AnsiString& ADefault) const;
  virtual TDateTime ReadAttributeDateTime(const Utf8String& AName, TDateTime ADefault) const;

  // The value of the first child named AName through its Def getter; ADefault when there is no
  // such child. ReadString gives the child's value also when it is empty.
  virtual bool ReadBool(const Utf8String& AName, bool ADefault) const;
  virtual TDateTime ReadDateTime(const Utf8String& AName, TDateTime ADefault) const;
  virtual double ReadFloat(const Utf8String& AName, double ADefault) const;
  virtual int32_t ReadInteger(const Utf8String& AName, int32_t ADefault) const;
  virtual int64_t ReadInt64(const Utf8String& AName, int64_t ADefault) const;
  virtual Utf8String ReadString(const Utf8String& AName, const Utf8String& ADefault) const;
  virtual UnicodeString ReadUnicodeString(const Utf8String& AName,
                                          const UnicodeString& ADefault) const;
  virtual AnsiString ReadAnsiString(const Utf8String& AName, const AnsiString& ADefault) const;

  // Writers: when the document's WriteOnDefault is set or AValue differs from ADefault, the
  // text of AValue goes into the first attribute named AName (a new one is added when there is
  // none), or into the first child named AName (a new element is appended when there is none).
  // Otherwise nothing changes.
  virtual void WriteAttributeInteger(const Utf8String& AName, int32_t AValue, int32_t ADefault);
  virtual void WriteAttributeInt64(const Utf8String& AName, int64_t AValue, int64_t ADefault);
  virtual void WriteAttributeFloat(const Utf8String& AName, double AValue, double ADefault);
  virtual void WriteAttributeString(const Utf8String& AName, const Utf8String& AValue,
                                    const Utf8String& ADefault);
  virtual void WriteAttributeUnicodeString(const Utf8String& AName, const UnicodeString& AValue,
                                           const UnicodeString& ADefault);
  virtual void WriteAttributeAnsiString(const Utf8String& AName, const AnsiString& AValue,
                                        const AnsiString& ADefault);
  virtual void WriteAttributeDateTime(const Utf8String& AName, TDateTime AValue,
                                      TDateTime ADefault);
  virtual void WriteAttributeBool(const Utf8String& AName, bool AValue, bool ADefault);
  virtual void WriteBool(const Utf8String& AName, bool AValue, bool ADefault);
  virtual void WriteDateTime(const Utf8String& AName, TDateTime AValue, TDateTime ADefault);
  virtual void WriteFloat(const Utf8String& AName, double AValue, double ADefault);
  // "$" and at least Digits upper-case hexadecimal digits.
  virtual void WriteHex(const Utf8String& AName, int32_t AValue, int32_t Digits, int32_t ADefault);
  virtual void WriteInteger(const Utf8String& AName, int32_t AValue, int32_t ADefault);
  virtual void WriteInt64(const Utf8String& AName, int64_t AValue, int64_t ADefault);
  virtual void WriteString(const Utf8String& AName, const Utf8String& AValue,
                           const Utf8String& ADefault);
  virtual void WriteUnicodeString(const Utf8String& AName, const UnicodeString& AValue,
                                  const UnicodeString& ADefault);
  virtual void WriteAnsiString(const Utf8String& AName, const AnsiString& AValue,
                               const AnsiString& ADefault);

  // Binary data in this node's value, as Base64 (tab, LF, CR and space ignored). Failures raise
  // EFileFormatError and change nothing.
  // The number of bytes the value decodes to.
  virtual int32_t BufferLength() const;
  // Decodes Count bytes of the value into Buffer, from Base64 or hexadecimal text.
  virtual void BufferRead(void* Buffer, int32_t Count, TBinaryEncoding BinaryEncoding) const;
  // Writes Count bytes of Buffer as Base64, in readable layout broken into lines of 76
  // characters, each on a line of its own at this node's indentation.
  virtual void BufferWrite(const void* Buffer, int32_t Count);
  std::string BinaryString() const;
  void SetBinaryString(const std::string& AValue);

  // Exact class tests, cheaper than dynamic_cast on the hot paths of search and writing.
  virtual TContainerNode* AsContainer() { return nullptr; }
  const TContainerNode* AsContainer() const { return const_cast<TXmlNode*>(this)->AsContainer(); }
  virtual TElement* AsElement() { return nullptr; }
  const TElement* AsElement() const { return const_cast<TXmlNode*>(this)->AsElement(); }
  virtual TAttribute* AsAttribute() { return nullptr; }
  const TAttribute* AsAttribute() const { return const_cast<TXmlNode*>(this)->AsAttribute(); }
  virtual TCharData* AsCharData() { return nullptr; }
  const TCharData* AsCharData() const { return const_cast<TXmlNode*>(this)->AsCharData(); }

 protected:
  // The document's symbol table: text of an identifier, identifier of a text (0 for empty).
  Utf8String GetString(int32_t ID) const { return Utf8String(GetStringView(ID)); }
  std::string_view GetStringView(int32_t ID) const;
  int32_t AddString(std::string_view S) const;

  // Settings of the document.
  const TXmlSettings& Settings() const { return Context().Settings(); }
  TXmlFormatType GetXmlFormat() const { return Settings().XmlFormat; }
  TEolStyle GetEolStyle() const { return Settings().EolStyle; }
  bool GetPreserveWhiteSpace() const { return Settings().XmlFormat == xfPreserve; }
  bool GetWriteOnDefault() const { return Settings().WriteOnDefault; }

  // Notifications of the document; nothing happens without a handler.
  void DoNodeNew(TXmlNode* ANode) const { Context().NotifyNodeNew(ANode); }
  void DoNodeLoaded(TXmlNode* ANode) const { Context().NotifyNodeLoaded(ANode); }
  // Also tells the watches of the document that this node is finished, for the parser reports
  // its progress once it has read a node to its end.
  void DoProgress(int64_t Position) const;

  // Copies the state of this class (and its bases) from ASource, not the children. Each class
  // copies only when ASource is of its own class.
  virtual void CopyFields(const TXmlNode& /*ASource*/) {}
  // The raw link setter for containers, which own the parent relation of their children.
  static void SetParentOf(TXmlNode* ANode, TXmlNode* AParent) { ANode->FParent = AParent; }

  // Writes this node's markup through W, laid out for Depth (its depth in the tree). W is shared
  // by all nodes of one write; the base writes nothing.
  friend class TMarkupWriter;
  friend class TBinaryXml;  // links the nodes it reads without a container's bookkeeping
  virtual void WriteMarkup(TMarkupWriter& W, int32_t Depth) const;

 private:
  TXmlNode* FParent = nullptr;
};

// Two UTF-8 names match when they are equal under the case-insensitive comparison of their
// UTF-16 forms (xmlUtf8CompareText); equal bytes always match.
bool xmlNamesMatch(std::string_view A, std::string_view B);

// The children of a node for range-for, in order: all of them (TNodeRange) or the attributes
// among them (TAttributeRange). The range reads the children as it goes: a loop may change the
// values of the children it is given, not which children there are.
template <class TItem>
class TChildRange {
 public:
  class TIterator {
   public:
    TIterator(const TXmlNode* ANode, int32_t AIndex) : FNode(ANode), FIndex(AIndex) { Settle(); }
    TItem* operator*() const { return Item(FNode->Nodes(FIndex)); }
    TIterator& operator++() {
      ++FIndex;
      Settle();
      return *this;
    }
    bool operator!=(const TIterator& AOther) const { return FIndex != AOther.FIndex; }

   private:
    static TItem* Item(TXmlNode* ANode) {
      if constexpr (std::is_same_v<TItem, TXmlNode>)
        return ANode;
      else
        return ANode->AsAttribute();
    }
    // Moves on to the next child that is an item, or to the end.
    void Settle() {
      for (const int32_t Count = FNode->NodeCount(); FIndex < Count; ++FIndex)
        if (Item(FNode->Nodes(FIndex))) return;
    }
    const TXmlNode* FNode;
    int32_t FIndex;
  };

  explicit TChildRange(const TXmlNode& ANode) : FNode(&ANode) {}
  TIterator begin() const { return TIterator(FNode, 0); }
  TIterator end() const { return TIterator(FNode, FNode->NodeCount()); }

 private:
  const TXmlNode* FNode;
};

inline TNodeRange TXmlNode::Nodes() const {
  return TNodeRange(*this);
}

inline TAttributeRange TXmlNode::Attributes() const {
  return TAttributeRange(*this);
}

template <class T>
std::unique_ptr<T> TXmlNode::CreateWithName(TComponent* AOwner, const Utf8String& AName) {
  auto Node = std::make_unique<T>(AOwner);
  Node->SetName(AName);
  return Node;
}

template <class T>
std::unique_ptr<T> TXmlNode::CreateWithNameValue(TComponent* AOwner, const Utf8String& AName,
                                                 const Utf8String& AValue) {
  auto Node = CreateWithName<T>(AOwner, AName);
  Node->SetValue(AValue);
  return Node;
}

template <class T>
T* TXmlNode::CreateParent(TComponent* AOwner, TXmlNode* AParent) {
  auto Node = std::make_unique<T>(AOwner);
  if (!AParent) throw EXmlError("XML parent is not assigned");
  T* Result = Node.get();
  AParent->NodeAdd(std::move(Node));
  return Result;
}

}  // namespace xml
