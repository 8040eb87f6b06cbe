/*
 * Builds and keeps the document: its construction and teardown, the resetting of its content to an
 * optional declaration, document type and named root, and the accessors and setters that work on
 * its top-level nodes. The top-level list and the symbol table are tied together, and both the
 * destructor and ResetContent clear the nodes before the table. The charset, encoding and code
 * page setters keep the leading declaration in step with FSettings, and they create that
 * declaration when it is missing. Resetting is refused while a parser load is in progress.
 */
#include "xml/document/Document.h"

#include <string>
#include <typeinfo>
#include <utility>

#include "xml/debug/Errors.h"
#include "xml/model/CharData.h"
#include "xml/model/DocType.h"
#include "xml/model/TreeWalk.h"
#include "xml/model/TreeWatch.h"
#include "xml/unicode/Escape.h"

namespace xml {

// The result is null when the node's context is not a TXmlDocument.
TXmlDocument* TXmlNode::Document() const {
  return dynamic_cast<TXmlDocument*>(&Context());
}

// A plain document has no declaration and no document type, only a root with an empty name.
TXmlDocument::TXmlDocument(TComponent* AOwner) : TXmlDocument(AOwner, false, false, true, "") {}

TXmlDocument::TXmlDocument(TComponent* AOwner, bool HasDeclaration, bool HasDocType, bool HasRoot,
                           const Utf8String& ARootName)
    : TNodeContext(AOwner), FSymbolTable(std::make_unique<TSymbolTable>(this)) {
  FHasDeclaration = HasDeclaration;
  FHasDocType = HasDocType;
  FHasRoot = HasRoot;
  FRootName = ARootName;
  ApplyDefaultSettings();
  ResetContent(FHasDeclaration, FHasDocType, FHasRoot);
}

TXmlDocument::~TXmlDocument() {
  // The nodes first: they belong to this document and name their text through its table.
  FRootNodes.Clear();
  FSymbolTable.reset();
}

std::unique_ptr<TXmlDocument> TXmlDocument::Create(TComponent* AOwner) {
  return std::make_unique<TXmlDocument>(AOwner);
}

std::unique_ptr<TXmlDocument> TXmlDocument::CreateName(const Utf8String& ARootName,
                                                       TComponent* AOwner) {
  // CreateName adds a declaration to the named root, but no document type.
  return CreateEx(AOwner, true, false, true, ARootName);
}

std::unique_ptr<TXmlDocument> TXmlDocument::CreateEx(TComponent* AOwner, bool HasDeclaration,
                                                     bool HasDocType, bool HasRoot,
                                                     const Utf8String& ARootName) {
  return std::make_unique<TXmlDocument>(AOwner, HasDeclaration, HasDocType, HasRoot, ARootName);
}

void TXmlDocument::ApplyDefaultSettings() {
  FSettings = xmlDocumentDefaults();
}

// --- content ---

void TXmlDocument::ResetContent(bool HasDeclaration, bool HasDocType, bool HasRoot) {
  // The check comes before anything is cleared, so a refusal leaves the tree intact.
  RefuseWhileLoading();
  // The nodes go before the symbols they name.
  FRootNodes.Clear();
  FSymbolTable->Clear();
  if (HasDeclaration) {
    auto Declaration = TXmlNode::MakeFor<TDeclaration>(*this);
    Declaration->SetVersion("1.0");
    Declaration->SetEncoding("utf-8");
    FRootNodes.Add(std::move(Declaration));
  }
  if (HasDocType) {
    auto DocType = TXmlNode::MakeFor<TDocType>(*this);
    DocType->SetName(FRootName);
    DocType->ExternalID()->SetValue("SYSTEM");
    FRootNodes.Add(std::move(DocType));
  }
  if (HasRoot) {
    // The root is made of the class RootNodeClass gives and is named FRootName, which may be
    // empty.
    std::unique_ptr<TXmlNode> Root = TXmlNode::MakeFor(RootNodeClass(), *this);
    Root->SetName(FRootName);
    FRootNodes.Add(std::move(Root));
  }
}

void TXmlDocument::RefuseWhileLoading() const {
  // The parser holds the tree it fills and the symbols it has interned.
  if (FLoadingParser) throw EXmlError("cannot clear or load a document while it is being loaded");
}

void TXmlDocument::NotifyNodeNew(TXmlNode* Node) {
  if (!FOnNodeNew) return;
  // The guard's scope spans the handler call, so the guard also ends when the handler throws.
  const TNodeInUse Guard(*this, Node, true);
  FOnNodeNew(this, Node);
}

void TXmlDocument::NotifyNodeLoaded(TXmlNode* Node) {
  if (!FOnNodeLoaded) return;
  const TNodeInUse Guard(*this, Node, false);
  FOnNodeLoaded(this, Node);
}

void TXmlDocument::Clear() {
  // Clear rebuilds the nodes chosen at construction or by New; it does not leave an empty list.
  ResetContent(FHasDeclaration, FHasDocType, FHasRoot);
}

void TXmlDocument::New() {
  // New differs from Clear only by forcing a declaration, and that choice stays in effect for
  // later calls to Clear.
  FHasDeclaration = true;
  Clear();
}

TDeclaration* TXmlDocument::LeadingDeclaration() const {
  // Only a declaration at position 0 counts; one that stands elsewhere is not found here.
  TXmlNode* First = FRootNodes.Items(0);
  return First && First->ElementType() == xeDeclaration ? static_cast<TDeclaration*>(First)
                                                        : nullptr;
}

TDeclaration* TXmlDocument::EnsureDeclaration() {
  if (TDeclaration* Existing = LeadingDeclaration()) return Existing;
  // Other parsers refuse a declaration without a version, so a created one states it first.
  auto Declaration = TXmlNode::MakeFor<TDeclaration>(*this);
  Declaration->SetVersion("1.0");
  TDeclaration* Result = Declaration.get();
  // The new declaration is inserted at the front so that LeadingDeclaration finds it on the next
  // call.
  FRootNodes.Insert(0, std::move(Declaration));
  return Result;
}

TContainerNode* TXmlDocument::RootContainerByIndex(int32_t Index) const {
  // The index counts container nodes only and skips the others; a negative or too large index
  // gives null.
  if (Index < 0) return nullptr;
  for (TXmlNode* Node : FRootNodes)
    if (TContainerNode* Container = Node->AsContainer())
      if (Index-- == 0) return Container;
  return nullptr;
}

int32_t TXmlDocument::RootContainerCount() const {
  int32_t Count = 0;
  for (TXmlNode* Node : FRootNodes)
    if (Node->AsContainer()) ++Count;
  return Count;
}

TElement* TXmlDocument::Root() const {
  return static_cast<TElement*>(FRootNodes.ByType(xeElement));
}

TDeclaration* TXmlDocument::Declaration() const {
  return static_cast<TDeclaration*>(FRootNodes.ByType(xeDeclaration));
}

TDocType* TXmlDocument::DocType() const {
  return static_cast<TDocType*>(FRootNodes.ByType(xeDocType));
}

TStyleSheet* TXmlDocument::StyleSheet() {
  if (TXmlNode* Existing = FRootNodes.ByType(xeStylesheet))
    return static_cast<TStyleSheet*>(Existing);
  // A missing stylesheet is created on request and inserted at position 1.
  auto Sheet = TXmlNode::MakeFor<TStyleSheet>(*this);
  TStyleSheet* Result = Sheet.get();
  FRootNodes.Insert(1, std::move(Sheet));
  return Result;
}

bool TXmlDocument::IsEmpty() const {
  const TElement* RootElement = Root();
  // A document without a root element counts as empty, as does one whose root is clear.
  return !RootElement || RootElement->IsClear();
}

void TXmlDocument::ForEach(TObject* Sender, const TXmlNodeEvent& AEvent) {
  // Without a handler or a sender nothing is walked.
  if (!AEvent || !Sender) return;
  TNodeWalker(FRootNodes).Each([Sender, &AEvent](TXmlNode& ANode) { AEvent(Sender, &ANode); });
}

void TXmlDocument::Visit(TNodeVisitor& AVisitor) {
  TNodeWalker(FRootNodes).Visit(AVisitor);
}

void TXmlDocument::RemoveWhitespace() {
  TNodeWalker Walker(FRootNodes);
  for (TXmlNode* Node = Walker.First(); Node; Node = Walker.Next(Node)) {
    TContainerNode* Container = Node->AsContainer();
    if (!Container) continue;
    // Text that trims to nothing is deleted, and text that trims to something shorter is replaced
    // by the trimmed form.
    Container->NodesDeleteIf([](TXmlNode& Child) {
      if (Child.ElementType() == xeWhiteSpace) return true;
      // Only plain character data is trimmed: comments, CDATA and instructions keep their text.
      if (typeid(Child) != typeid(TCharData)) return false;
      auto& Text = static_cast<TCharData&>(Child);
      bool WasTrimmed = false;
      const Utf8String Trimmed = xmlTrim(Text.StoredText(), WasTrimmed);
      if (!WasTrimmed) return false;
      if (Trimmed.empty()) return true;
      Text.SetCoreValue(Trimmed);
      return false;
    });
  }
  // At the top level the same two kinds go; top-level comments and instructions stay.
  for (int32_t Index = FRootNodes.Count() - 1; Index >= 0; --Index) {
    // The index runs backwards, so each Delete shifts only entries already visited. Top-level text
    // is deleted outright, not trimmed.
    const TXmlNode* Node = FRootNodes.Items(Index);
    if (Node->ElementType() == xeWhiteSpace || typeid(*Node) == typeid(TCharData))
      FRootNodes.Delete(Index);
  }
}

// --- settings with effects on the content ---

Utf8String TXmlDocument::Charset() const {
  const TDeclaration* Declaration = LeadingDeclaration();
  return Declaration ? Declaration->Encoding() : Utf8String();
}

void TXmlDocument::SetCharset(const Utf8String& AValue) {
  // An empty name or the current one changes nothing. Otherwise the declaration, the code page
  // (with cCodepageUtf8 as fallback) and the encoding setting are updated together.
  if (AValue.empty() || AValue == Charset()) return;
  EnsureDeclaration()->SetEncoding(AValue);
  FExternalCodePage = xmlCharsetToCodepage(AValue, cCodepageUtf8);
  FSettings.ExternalEncoding = xmlCharsetToStringEncoding(AValue);
}

Utf8String TXmlDocument::VersionString() const {
  const TDeclaration* Declaration = LeadingDeclaration();
  return Declaration ? Declaration->Version() : Utf8String();
}

void TXmlDocument::SetVersionString(const Utf8String& AValue) {
  // Setting the current version changes nothing. An empty version is written into an existing
  // declaration but never creates one.
  if (AValue == VersionString()) return;
  if (TDeclaration* Declaration = LeadingDeclaration()) {
    Declaration->SetVersion(AValue);
    return;
  }
  if (!AValue.empty()) EnsureDeclaration()->SetVersion(AValue);
}

Utf8String TXmlDocument::CommentString() const {
  const TXmlNode* Comment = FRootNodes.ByType(xeComment);
  return Comment ? Comment->Value() : Utf8String();
}

void TXmlDocument::SetCommentString(const Utf8String& AValue) {
  TXmlNode* Comment = FRootNodes.ByType(xeComment);
  if (!Comment) {
    // An empty value with no comment present creates nothing; a new comment is inserted at
    // position 1.
    if (AValue.empty()) return;
    auto Created = TXmlNode::MakeFor<TComment>(*this);
    Comment = Created.get();
    FRootNodes.Insert(1, std::move(Created));
  }
  Comment->SetValue(AValue);
}

void TXmlDocument::SetExternalEncoding(TStringEncoding AValue) {
  const TEncodingInfo* Row = xmlFindEncoding(AValue);
  // An encoding without a code page of its own (seAnsi) needs one: ExternalCodepage gives it.
  if (!Row || Row->Codepage == 0) {
    // The message names the encoding by its charset, or by its number when the table has no row
    // for it.
    const Utf8String Name = Row ? Utf8String(Row->Charset) : std::to_string(AValue);
    DoDebugOut(this, wsFail,
               "external encoding \"" + Name + "\" is not allowed (use ExternalCodepage)");
    return;
  }
  // The setting, the code page and the declaration change only after the check passes, so a
  // refused value leaves all three as they were.
  FSettings.ExternalEncoding = AValue;
  FExternalCodePage = Row->Codepage;
  EnsureDeclaration()->SetEncoding(Utf8String(Row->Charset));
}

void TXmlDocument::SetExternalCodepage(int32_t AValue) {
  // The same code page changes nothing, even when the declaration states another encoding.
  if (AValue == FExternalCodePage) return;
  const TCodepageInfo* Found = xmlFindCodepage(AValue);
  if (!Found) {
    DoDebugOut(this, wsFail, "external codepage \"" + std::to_string(AValue) + "\" not found");
    return;
  }
  FExternalCodePage = AValue;
  FSettings.ExternalEncoding = xmlCodepageToStringEncoding(AValue);
  EnsureDeclaration()->SetEncoding(Utf8String(Found->Name));
}

void TXmlDocument::SetXmlFormat(TXmlFormatType AValue) {
  if (AValue == FSettings.XmlFormat) return;
  // Leaving xfPreserve removes whitespace nodes and trims text before the new format is stored;
  // any other change only stores the format.
  if (FSettings.XmlFormat == xfPreserve) RemoveWhitespace();
  FSettings.XmlFormat = AValue;
}

void TXmlDocument::SetPreserveWhiteSpace(bool AValue) {
  // False changes nothing: it does not leave xfPreserve.
  if (AValue) SetXmlFormat(xfPreserve);
}

}  // namespace xml
