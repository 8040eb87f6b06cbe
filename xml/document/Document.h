#pragma once
// TXmlDocument: the XML document. It owns the top-level nodes and the symbol table in which
// every name and value of its nodes is interned, it is the context every node refers to
// (TNodeContext), and it carries the settings for parsing, writing and value conversion in one
// record (TXmlSettings). Users include XmlDocument.h, which gathers the public types.
#include <cstdint>
#include <functional>
#include <memory>

#include "xml/debug/Debug.h"
#include "xml/model/Containers.h"
#include "xml/model/NodeContext.h"
#include "xml/model/NodeList.h"
#include "xml/model/NodePool.h"
#include "xml/model/NodeTypes.h"
#include "xml/model/Settings.h"
#include "xml/text/Encodings.h"
#include "xml/text/Streams.h"
#include "xml/text/StringTable.h"
#include "xml/text/Types.h"

namespace xml {

class TByteSink;
class TDocType;
class TNodeVisitor;

using TXmlNodeEvent = std::function<void(TObject* Sender, TXmlNode* ANode)>;
using TXmlProgressEvent = std::function<void(TObject* Sender, int64_t Position)>;

class TXmlDocument : public TNodeContext {
 public:
  // No declaration, no document type, a root element with an empty name.
  explicit TXmlDocument(TComponent* AOwner = nullptr);
  // The general constructor: what Clear creates is decided here, once.
  TXmlDocument(TComponent* AOwner, bool HasDeclaration, bool HasDocType, bool HasRoot,
               const Utf8String& ARootName);
  ~TXmlDocument() override;
  const char* ClassName() const override { return "TXmlDocument"; }

  static std::unique_ptr<TXmlDocument> Create(TComponent* AOwner = nullptr);
  // A declaration and a root element named ARootName.
  static std::unique_ptr<TXmlDocument> CreateName(const Utf8String& ARootName,
                                                  TComponent* AOwner = nullptr);
  static std::unique_ptr<TXmlDocument> CreateEx(TComponent* AOwner, bool HasDeclaration,
                                                bool HasDocType, bool HasRoot,
                                                const Utf8String& ARootName);

  // --- content ---
  // Empties the document and creates what the constructor asked for; settings stay.
  virtual void Clear();
  // As Clear, with a declaration from now on.
  virtual void New();
  void ResetContent(bool HasDeclaration, bool HasDocType, bool HasRoot);
  // The declaration at position 0, inserted first (with version="1.0") when there is none.
  virtual TDeclaration* EnsureDeclaration();
  // The class of the root element that Clear creates.
  virtual TNodeClass RootNodeClass() const { return NodeClassOf<TElement>(); }
  virtual TContainerNode* RootContainerByIndex(int32_t Index) const;
  virtual int32_t RootContainerCount() const;

  TNodeList& RootNodes() { return FRootNodes; }
  const TNodeList& RootNodes() const { return FRootNodes; }
  int32_t RootNodeCount() const { return FRootNodes.Count(); }
  // The first root node of each kind, nil when none.
  TElement* Root() const;
  TDeclaration* Declaration() const;
  TDocType* DocType() const;
  // The style sheet instruction, inserted at position 1 when there is none (which needs at
  // least one root node: an empty document raises EListError).
  TStyleSheet* StyleSheet();

  // True when there is no root element or it has no name, value or children.
  bool IsEmpty() const;
  // Document order over all nodes, attributes included.
  TXmlNode* FindFirst() const { return FRootNodes.FindFirst(); }
  TXmlNode* FindNext(const TXmlNode* ANode) const { return FRootNodes.FindNext(ANode); }
  // Calls AEvent(Sender, node) for every node in document order; nothing without AEvent or
  // Sender. The handler may change the tree below and after the node it is given.
  void ForEach(TObject* Sender, const TXmlNodeEvent& AEvent);
  // Calls AVisitor.Enter and Leave around every node, in document order (TreeWalk.h).
  void Visit(TNodeVisitor& AVisitor);
  // Drops the white-space nodes and trims the character data of the whole tree.
  void RemoveWhitespace();

  // --- saving ---
  // The file form: a byte-order mark for UTF-16, then the markup of every root node in
  // ExternalEncoding. An encoding that cannot be written is reported at wsFail ("unsupported
  // encoding (...)") and nothing is written.
  //
  // Writes the file form to AFileName. The whole form is built before the file is touched, so a
  // refused encoding or an error while the nodes are written leaves an existing file as it was;
  // otherwise the file is created, or emptied and rewritten in place (keeping its identity and
  // permissions). Raises EFCreateError when it cannot be created, EWriteError when it cannot
  // take all bytes.
  virtual void SaveToFile(const Utf8String& AFileName);
  // Writes the file form at Stream's position. Raises EWriteError when Stream takes fewer bytes
  // than offered.
  virtual void SaveToStream(TStream& Stream);
  // The bytes of the file form read as UTF-8; the document's text only when it is saved as UTF-8
  // (or ASCII).
  virtual UnicodeString WriteToString();
  // The markup of the root nodes in UTF-8, without byte-order mark or conversion.
  virtual Utf8String WriteToLocalString();
  virtual UnicodeString WriteToLocalUnicodeString();
  // --- loading ---
  // Each replaces the content with what it reads and records the file encoding it found in
  // ExternalEncoding, ExternalCodepage and ExternalBomInfo. Malformed markup is reported on the
  // debug channel, never raised; a file that cannot be opened raises EFOpenError.
  virtual void LoadFromFile(const Utf8String& AFileName);
  // Reads from the stream's current position.
  virtual void LoadFromStream(TStream& AStream);
  virtual void ReadFromString(const Utf8String& AValue);
  // Not available: reports so at wsFail and returns 0, leaving the document alone.
  virtual int64_t LoadFromURL(const Utf8String& URL);
  // Removes ANode from its parent and appends to that parent the nodes parsed from the markup
  // ASubstitute. Returns the first node appended, or nil (also when ANode has no parent).
  TXmlNode* ParseSubstituteContentFromNode(TXmlNode* ANode, const Utf8String& ASubstitute);

  // --- settings with effects on the content ---
  Utf8String Charset() const;
  void SetCharset(const Utf8String& AValue);
  Utf8String VersionString() const;
  void SetVersionString(const Utf8String& AValue);
  Utf8String CommentString() const;
  void SetCommentString(const Utf8String& AValue);
  TStringEncoding ExternalEncoding() const { return FSettings.ExternalEncoding; }
  void SetExternalEncoding(TStringEncoding AValue);
  int32_t ExternalCodepage() const { return FExternalCodePage; }
  void SetExternalCodepage(int32_t AValue);
  TXmlFormatType XmlFormat() const { return FSettings.XmlFormat; }
  void SetXmlFormat(TXmlFormatType AValue);
  bool PreserveWhiteSpace() const { return FSettings.XmlFormat == xfPreserve; }
  // True selects xfPreserve; false changes nothing.
  void SetPreserveWhiteSpace(bool AValue);

  // --- plain settings ---
  // All of them at once, as the nodes read them.
  const TXmlSettings& Settings() const override { return FSettings; }
  TSymbolTable* SymbolTable() const override { return FSymbolTable.get(); }
  const TBomInfo& ExternalBomInfo() const { return FExternalBomInfo; }
  const Utf8String& DirectCloseTag() const { return FSettings.DirectCloseTag; }
  TEolStyle EolStyle() const { return FSettings.EolStyle; }
  void SetEolStyle(TEolStyle AValue) { FSettings.EolStyle = AValue; }
  const Utf8String& IndentString() const { return FSettings.IndentString; }
  void SetIndentString(const Utf8String& AValue) { FSettings.IndentString = AValue; }
  TNodeClosingStyle NodeClosingStyle() const { return FSettings.NodeClosingStyle; }
  void SetNodeClosingStyle(TNodeClosingStyle AValue) { FSettings.NodeClosingStyle = AValue; }
  bool DropCommentsOnParse() const { return FSettings.DropCommentsOnParse; }
  void SetDropCommentsOnParse(bool AValue) { FSettings.DropCommentsOnParse = AValue; }
  bool FixStructuralErrors() const { return FSettings.FixStructuralErrors; }
  void SetFixStructuralErrors(bool AValue) { FSettings.FixStructuralErrors = AValue; }
  bool AbortParsing() const override { return FAbortParsing; }
  void SetAbortParsing(bool AValue) { FAbortParsing = AValue; }
  bool WriteOnDefault() const { return FSettings.WriteOnDefault; }
  void SetWriteOnDefault(bool AValue) { FSettings.WriteOnDefault = AValue; }
  bool FloatAllowScientific() const { return FSettings.FloatAllowScientific; }
  void SetFloatAllowScientific(bool AValue) { FSettings.FloatAllowScientific = AValue; }
  int32_t FloatSignificantDigits() const { return FSettings.FloatSignificantDigits; }
  void SetFloatSignificantDigits(int32_t AValue) { FSettings.FloatSignificantDigits = AValue; }
  int32_t SplitSecondDigits() const { return FSettings.SplitSecondDigits; }
  void SetSplitSecondDigits(int32_t AValue) { FSettings.SplitSecondDigits = AValue; }
  bool UseLocalBias() const { return FSettings.UseLocalBias; }
  void SetUseLocalBias(bool AValue) { FSettings.UseLocalBias = AValue; }
  TXmlBinaryMethod BinaryMethod() const { return FSettings.BinaryMethod; }
  void SetBinaryMethod(TXmlBinaryMethod AValue) { FSettings.BinaryMethod = AValue; }
  const Utf8String& AesKeyHex() const { return FSettings.AesKeyHex; }
  void SetAesKeyHex(const Utf8String& AValue) { FSettings.AesKeyHex = AValue; }

  // --- notifications ---
  const TXmlNodeEvent& OnNodeNew() const { return FOnNodeNew; }
  void SetOnNodeNew(TXmlNodeEvent AValue) { FOnNodeNew = std::move(AValue); }
  const TXmlNodeEvent& OnNodeLoaded() const { return FOnNodeLoaded; }
  void SetOnNodeLoaded(TXmlNodeEvent AValue) { FOnNodeLoaded = std::move(AValue); }
  const TXmlProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(TXmlProgressEvent AValue) { FOnProgress = std::move(AValue); }
  // Each calls its handler with the document as sender, when one is assigned.
  void NotifyNodeNew(TXmlNode* Node) override {
    if (FOnNodeNew) FOnNodeNew(this, Node);
  }
  void NotifyNodeLoaded(TXmlNode* Node) override {
    if (FOnNodeLoaded) FOnNodeLoaded(this, Node);
  }
  void ReportProgress(int64_t Position) override {
    if (FOnProgress) FOnProgress(this, Position);
  }
  bool HasProgressHandler() const override { return static_cast<bool>(FOnProgress); }

 protected:
  // Copies the module-level defaults into the settings.
  void ApplyDefaultSettings();
  // Writes the markup of all root nodes as UTF-8 to ASink, with a progress report before and
  // after.
  void WriteRootNodes(TByteSink& ASink);

  TNodeList FRootNodes;
  std::unique_ptr<TSymbolTable> FSymbolTable;
  bool FAbortParsing = false;
  TBomInfo FExternalBomInfo{};
  int32_t FExternalCodePage = 0;
  bool FHasDeclaration = false;
  bool FHasDocType = false;
  bool FHasRoot = false;
  Utf8String FRootName;
  TXmlNodeEvent FOnNodeNew;
  TXmlNodeEvent FOnNodeLoaded;
  TXmlProgressEvent FOnProgress;

 private:
  // The root node at position 0 when it is a declaration.
  TDeclaration* LeadingDeclaration() const;

  TXmlSettings FSettings;
  // Where the nodes of this document's parses come from; it outlives nodes taken out of the
  // tree that outlive the document.
  struct TNodePoolRelease {
    void operator()(TNodePool* APool) const { APool->ReleaseOwner(); }
  };
  std::unique_ptr<TNodePool, TNodePoolRelease> FNodePool{TNodePool::Create()};
};

}  // namespace xml
