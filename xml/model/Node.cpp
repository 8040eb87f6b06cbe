#include "xml/model/Node.h"

#include <atomic>
#include <typeinfo>

#include "xml/model/AttributeIndex.h"
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/TreeWatch.h"
#include "xml/symbols/StringTable.h"

namespace xml {

namespace {

TNodeContext* RequireContext(TComponent* AOwner) {
  if (!AOwner) throw EXmlError("XML owner is not assigned");
  // Every node of a parse asks this, always of the same class of document: a class found to be
  // a context once is told apart by its type alone from then on.
  static std::atomic<const std::type_info*> KnownContextClass{nullptr};
  const std::type_info& Class = typeid(*AOwner);
  const std::type_info* Known = KnownContextClass.load(std::memory_order_relaxed);
  if (Known && *Known == Class) return static_cast<TNodeContext*>(AOwner);
  auto* Context = dynamic_cast<TNodeContext*>(AOwner);
  if (!Context) throw EXmlError("XML owner is not assigned");
  KnownContextClass.store(&Class, std::memory_order_relaxed);
  return Context;
}

}  // namespace

bool xmlNamesMatch(std::string_view A, std::string_view B) {
  return A == B || xmlUtf8CompareText(A, B) == 0;
}

TXmlNode::TXmlNode(TComponent* AOwner) : TDebugPersistent(RequireContext(AOwner)) {}

UnicodeString TXmlNode::Utf8ToWide(const Utf8String& S) {
  return xmlUtf8ToUtf16(S);
}

Utf8String TXmlNode::WideToUtf8(const UnicodeString& W) {
  return xmlUtf16ToUtf8(W);
}

// --- names, values and text ---

Utf8String TXmlNode::Value() const {
  Utf8String Scratch;
  const std::string_view View = ValueView(Scratch);
  // Built in the scratch string: it is the value already.
  if (View.data() == Scratch.data() && View.size() == Scratch.size()) return Scratch;
  return Utf8String(View);
}

std::string_view TXmlNode::ValueView(Utf8String& /*AScratch*/) const {
  return {};
}

void TXmlNode::SetName(const Utf8String& /*AValue*/) {
  throw EXmlError("cannot set name on this type of element");
}

void TXmlNode::SetValue(const Utf8String& /*AValue*/) {
  throw EXmlError("cannot set value on this type of element");
}

Utf8String TXmlNode::Content() const {
  TStringStream S;
  WriteContent(S);
  return S.DataString();
}

void TXmlNode::WriteContent(TStream& /*S*/) const {}

std::string_view TXmlNode::GetStringView(int32_t ID) const {
  TSymbolTable* Table = Context().SymbolTable();
  return Table ? Table->GetStringView(ID) : std::string_view();
}

int32_t TXmlNode::AddString(std::string_view S) const {
  TSymbolTable* Table = Context().SymbolTable();
  return Table ? Table->AddString(S) : 0;
}

// --- layout services ---

Utf8String TXmlNode::GetIndent() const {
  if (GetXmlFormat() != xfReadable) return Utf8String();
  const Utf8String& Unit = Settings().IndentString;
  const int32_t Depth = TreeDepth();
  Utf8String Result;
  Result.reserve(Unit.size() * static_cast<size_t>(Depth));
  for (int32_t I = 0; I < Depth; ++I) Result += Unit;
  return Result;
}

Utf8String TXmlNode::GetEndOfLine() const {
  return GetXmlFormat() == xfReadable ? GetEolString() : Utf8String();
}

Utf8String TXmlNode::GetEolString() const {
  return Utf8String(xmlEolString(GetEolStyle()));
}

// --- position in the tree ---

int32_t TXmlNode::TreeDepth() const {
  int32_t Depth = 0;
  for (const TXmlNode* N = FParent; N; N = N->FParent) ++Depth;
  return Depth;
}

int32_t TXmlNode::IndexInParent() const {
  return FParent ? FParent->NodeIndexOf(this) : -1;
}

Utf8String TXmlNode::FullPath() const {
  // Built from the top down without recursion: a tree is as deep as its input makes it.
  std::vector<const TXmlNode*> Chain;
  for (const TXmlNode* N = this; N; N = N->FParent) Chain.push_back(N);
  Utf8String Result;
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) {
    Result += '/';
    Result += (*It)->NameView();
  }
  return Result;
}

void TXmlNode::DoProgress(int64_t Position) const {
  if (Context().HasProgressHandler()) {
    const TNodeInUse Guard(Context(), this, true);
    Context().ReportProgress(Position);
  }
  if (Context().TreeWatch()) TTreeWatch::NoteFinished(*this);
}

void TXmlNode::Delete() {
  if (FParent) FParent->NodeRemove(this);
}

// --- the child protocol that only containers implement ---

TXmlNode* TXmlNode::Containers(int32_t /*Index*/) const {
  return nullptr;
}

TXmlNode* TXmlNode::Elements(int32_t /*Index*/) const {
  return nullptr;
}

TXmlNode* TXmlNode::Nodes(int32_t /*Index*/) const {
  return nullptr;
}

int32_t TXmlNode::AttributeCount() const {
  int32_t Count = 0;
  for (int32_t I = 0, N = NodeCount(); I < N; ++I)
    if (Nodes(I)->AsAttribute()) ++Count;
  return Count;
}

void TXmlNode::AttributeAdd(std::unique_ptr<TAttribute>&& /*AAttribute*/) {
  throw EXmlError("cannot add attribute");
}

int32_t TXmlNode::NodeAdd(std::unique_ptr<TXmlNode>&& /*ANode*/) {
  throw EXmlError("cannot add node to this type of element");
}

void TXmlNode::NodeInsert(int32_t /*Index*/, std::unique_ptr<TXmlNode>&& /*ANode*/) {
  throw EXmlError("cannot add node to this type of element");
}

void TXmlNode::NodeDelete(int32_t /*Index*/) {
  throw EXmlError("cannot manipulate nodes in this type of element");
}

std::unique_ptr<TXmlNode> TXmlNode::NodeExtract(TXmlNode* /*ANode*/) {
  throw EXmlError("cannot manipulate nodes in this type of element");
}

void TXmlNode::NodeExchange(int32_t /*Index1*/, int32_t /*Index2*/) {
  throw EXmlError("cannot manipulate nodes in this type of element");
}

void TXmlNode::NodesClear() {
  throw EXmlError("cannot manipulate nodes in this type of element");
}

void TXmlNode::NodeRemove(TXmlNode* ANode) {
  const int32_t Index = NodeIndexOf(ANode);
  if (Index >= 0) NodeDelete(Index);
}

// --- generic attribute and child operations over the child list ---

void TXmlNode::AttributeAdd(const Utf8String& AName, const Utf8String& AValue) {
  auto Attribute = MakeFor<TAttribute>(Context());
  Attribute->SetName(AName);
  Attribute->SetValue(AValue);
  AttributeAdd(std::move(Attribute));
}

void TXmlNode::AttributesAdd(std::vector<std::unique_ptr<TAttribute>> AAttributes) {
  for (auto& Attribute : AAttributes) AttributeAdd(std::move(Attribute));
}

void TXmlNode::NodesAdd(std::vector<std::unique_ptr<TXmlNode>> ANodes) {
  for (auto& Node : ANodes) NodeAdd(std::move(Node));
}

TAttribute* TXmlNode::Attributes(int32_t Index) const {
  if (Index < 0) return nullptr;
  for (int32_t I = 0, N = NodeCount(); I < N; ++I)
    if (TAttribute* Attribute = Nodes(I)->AsAttribute())
      if (Index-- == 0) return Attribute;
  return nullptr;
}

Utf8String TXmlNode::AttributeName(int32_t Index) const {
  const TAttribute* Attribute = Attributes(Index);
  return Attribute ? Attribute->Name() : Utf8String();
}

TAttribute* TXmlNode::AttributeByName(const Utf8String& AName) const {
  // A long child list is looked up through the document's index of its attributes, so that
  // setting many attributes by name one after the other does not read the list each time.
  constexpr int32_t cIndexedLength = 64;
  if (const TContainerNode* Container = AsContainer(); Container && NodeCount() >= cIndexedLength)
    return Context().AttributeIndexOf(*Container).Find(AName);
  for (int32_t I = 0, N = NodeCount(); I < N; ++I)
    if (TAttribute* Attribute = Nodes(I)->AsAttribute())
      if (xmlNamesMatch(Attribute->NameView(), AName)) return Attribute;
  return nullptr;
}

Utf8String TXmlNode::AttributeValueByName(const Utf8String& AName) const {
  const TAttribute* Attribute = AttributeByName(AName);
  return Attribute ? Attribute->Value() : Utf8String();
}

void TXmlNode::SetAttributeValueByName(const Utf8String& AName, const Utf8String& AValue) {
  TAttribute* Attribute = AttributeByName(AName);
  if (!Attribute) {
    auto Created = MakeFor<TAttribute>(Context());
    Created->SetName(AName);
    Attribute = Created.get();
    // A new attribute goes after the direct nodes, where the writer looks for attributes; at
    // the end of the child list an element would lose it on saving. Nodes that hold no
    // attributes refuse it as they refuse any child.
    if (AsContainer())
      AttributeAdd(std::move(Created));
    else
      NodeAdd(std::move(Created));
  }
  Attribute->SetValue(AValue);
}

void TXmlNode::AttributeDelete(int32_t Index) {
  if (TAttribute* Attribute = Attributes(Index)) NodeRemove(Attribute);
}

void TXmlNode::AttributesClear() {
  for (int32_t I = NodeCount() - 1; I >= 0; --I)
    if (Nodes(I)->AsAttribute()) NodeDelete(I);
}

void TXmlNode::ElementDelete(int32_t Index) {
  if (TXmlNode* Element = Elements(Index)) NodeRemove(Element);
}

void TXmlNode::ElementsClear() {
  for (int32_t I = NodeCount() - 1; I >= DirectNodeCount(); --I)
    if (Nodes(I)->AsElement()) NodeDelete(I);
}

TXmlNode* TXmlNode::NodeNew(const Utf8String& AName) {
  const TNodeClass Class = cNodeClass[ElementType()];
  if (!Class) return nullptr;
  std::unique_ptr<TXmlNode> Node = MakeFor(Class, Context());
  Node->SetName(AName);
  TXmlNode* Result = Node.get();
  NodeAdd(std::move(Node));
  return Result;
}

TXmlNode* TXmlNode::NodeNewAtIndex(int32_t Index, const Utf8String& AName) {
  const TNodeClass Class = cNodeClass[ElementType()];
  if (!Class) return nullptr;
  std::unique_ptr<TXmlNode> Node = MakeFor(Class, Context());
  Node->SetName(AName);
  TXmlNode* Result = Node.get();
  NodeInsert(Index, std::move(Node));
  return Result;
}

TXmlNode* TXmlNode::NodeFindOrCreate(const Utf8String& AName) {
  if (TXmlNode* Found = NodeByName(AName)) return Found;
  return NodeNew(AName);
}

void TXmlNode::WriteNodeValue(const Utf8String& AName, const Utf8String& AValue) {
  if (TXmlNode* Node = NodeFindOrCreate(AName)) Node->SetValue(AValue);
}

void TXmlNode::Assign(TDebugPersistent* Source) {
  if (auto* Node = dynamic_cast<TXmlNode*>(Source)) {
    CopyFrom(Node);
    return;
  }
  TDebugPersistent::Assign(Source);
}

}  // namespace xml
