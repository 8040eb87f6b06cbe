#pragma once
// TXmlDocument: the XML document. It owns the top-level nodes and the symbol table in which
// every name and value of its nodes is interned, it is the context every node refers to
// (TNodeContext), and it carries the settings for parsing, writing and value conversion in one
// record (TXmlSettings). Users include XmlDocument.h, which gathers the public types.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "xml/base/Types.h"
#include "xml/debug/Debug.h"
#include "xml/document/LoadSummary.h"
#include "xml/encoding/Encodings.h"
#include "xml/io/Streams.h"
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/NodeContext.h"
#include "xml/model/NodeList.h"
#include "xml/model/NodeTypes.h"
#include "xml/model/Settings.h"
#include "xml/symbols/StringTable.h"
#include "xml/values/DateTime.h"

namespace xml {

class TBinaryXml;
class TByteSink;
class TDocType;
class TNodeVisitor;
class TXmlParser;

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
  // Raises EXmlError while a load runs (from one of its handlers).
  void RefuseWhileLoading() const;
  // The declaration at position 0, inserted first (with version="1.0") when there is none.
  virtual TDeclaration* EnsureDeclaration();
  // The class of the root element that Clear creates.
  virtual TNodeClass RootNodeClass() const { return NodeClassOf<TElement>(); }
  virtual TContainerNode* RootContainerByIndex(int32_t Index) const;
  virtual int32_t RootContainerCount() const;

  TNodeList& RootNodes() { return FRootNodes; }
  const TNodeList& RootNodes() const { return FRootNodes; }
  int32_t RootNodeCount() const { return FRootNodes.Count(); }
  // The first root node of each kind, null when none.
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
  // Sender. The handler may change the tree as it likes: delete the node it is given or an
  // ancestor of it, delete or add the nodes the walk has still to visit, clear the document.
  // Where the walk then goes on is told in TreeWalk.h (TNodeWalker::Each); clearing or loading
  // the document ends it.
  void ForEach(TObject* Sender, const TXmlNodeEvent& AEvent);
  // Calls AVisitor.Enter and Leave around every node, in document order (TreeWalk.h).
  void Visit(TNodeVisitor& AVisitor);
  // Drops the white-space nodes and trims the character data of the whole tree.
  void RemoveWhitespace();
  // Brings the document into its canonical shape with a TXmlCanonicalizer of its own (see
  // Canonicalizer.h); the canonicalizer's report reaches the document's OnDebugOut.
  void Canonicalize();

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
  // What the last load from a file, a stream or a text reported on the debug channel: the
  // messages per level and the first warning and failure with their place. Each load starts it
  // afresh (a file that cannot be opened leaves it as it was); nothing else changes it.
  const TXmlLoadSummary& LastLoad() const { return FLastLoad; }
  // --- the binary form (TBinaryXml) ---
  // Each makes a codec for the one operation and prepares it with PrepareBinaryCodec, so the
  // form is neither compressed nor encrypted. A save renumbers the symbols (the most used
  // first); the content does not change. A load replaces the content; failures of the format
  // are reported at wsFail and keep the nodes read so far.
  virtual void LoadFromBinaryFile(const Utf8String& AFileName);
  // Also takes the file encoding from the declaration, when the document has one.
  virtual void LoadFromBinaryStream(TStream& AStream);
  virtual void SaveToBinaryFile(const Utf8String& AFileName);
  virtual void SaveToBinaryStream(TStream& Stream);

  // Removes ANode from its parent and appends to that parent the nodes parsed from the markup
  // ASubstitute. Returns the first node appended, or null (also when ANode has no parent).
  TXmlNode* ParseSubstituteContentFromNode(TXmlNode* ANode, const Utf8String& ASubstitute);

  // --- building nodes in code (NodeConstruction.cpp) ---
  // Each creates a node for this document (its name and value interned here) that is attached
  // nowhere: the caller attaches it, to an element or to the root nodes, or lets it go.
  //
  // Attributes with a typed value. AttrFloat without digits writes 6 significant digits with
  // exponents allowed (the module-level defaults), not the document's settings; AttrDateTime
  // writes date and time with the document's SplitSecondDigits and "Z", never the local offset.
  std::unique_ptr<TAttribute> AttrText(const Utf8String& AName, const Utf8String& AValue);
  std::unique_ptr<TAttribute> AttrInt(const Utf8String& AName, int32_t AValue);
  std::unique_ptr<TAttribute> AttrInt64(const Utf8String& AName, int64_t AValue);
  // "$" and at least ADigits upper-case hexadecimal digits; negative values as their two's
  // complement over 32 or 64 bits.
  std::unique_ptr<TAttribute> AttrHex(const Utf8String& AName, int32_t AValue, int32_t ADigits);
  std::unique_ptr<TAttribute> AttrHex(const Utf8String& AName, int64_t AValue, int32_t ADigits);
  std::unique_ptr<TAttribute> AttrFloat(const Utf8String& AName, double AValue);
  std::unique_ptr<TAttribute> AttrFloat(const Utf8String& AName, double AValue,
                                        int32_t ASignificantDigits, bool AAllowScientific);
  std::unique_ptr<TAttribute> AttrDateTime(const Utf8String& AName, TDateTime AValue);
  std::unique_ptr<TAttribute> AttrBool(const Utf8String& AName, bool AValue);

  // Nodes of any kind: NodeNewTextTypeAttr creates a node of the class of AElementType, names
  // it, writes its value (also an empty one), adds the attributes and then the nodes, in list
  // order. The other members are its fixed forms: without Text the value is empty, without
  // Type the node is an element, Int writes the decimal text of a number; the Ex forms also
  // store the node in AXmlNode. Errors of naming the node or adding to it (a kind that takes no
  // name, value, attribute or child) reach the caller, and the node is released. A kind without
  // a node class (xeEndTag, xeError) gives null.
  using TAttributeList = std::vector<std::unique_ptr<TAttribute>>;
  using TNodeOwnerList = std::vector<std::unique_ptr<TXmlNode>>;
  virtual std::unique_ptr<TXmlNode> NodeNew(const Utf8String& AName);
  virtual std::unique_ptr<TXmlNode> NodeNew(const Utf8String& AName, TNodeOwnerList ANodes);
  std::unique_ptr<TXmlNode> NodeNewEx(const Utf8String& AName, TXmlNode*& AXmlNode,
                                      TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewType(const Utf8String& AName, TElementType AElementType,
                                        TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewTypeEx(const Utf8String& AName, TElementType AElementType,
                                          TXmlNode*& AXmlNode, TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewAttr(const Utf8String& AName, TAttributeList AAttributes,
                                        TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewAttrEx(const Utf8String& AName, TXmlNode*& AXmlNode,
                                          TAttributeList AAttributes, TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewText(const Utf8String& AName, const Utf8String& AValue,
                                        TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewTextEx(const Utf8String& AName, const Utf8String& AValue,
                                          TXmlNode*& AXmlNode, TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewTextType(const Utf8String& AName, const Utf8String& AValue,
                                            TElementType AElementType, TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewTextTypeEx(const Utf8String& AName, const Utf8String& AValue,
                                              TElementType AElementType, TXmlNode*& AXmlNode,
                                              TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewTextAttr(const Utf8String& AName, const Utf8String& AValue,
                                            TAttributeList AAttributes, TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewTextAttrEx(const Utf8String& AName, const Utf8String& AValue,
                                              TXmlNode*& AXmlNode, TAttributeList AAttributes,
                                              TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewTextTypeAttr(const Utf8String& AName, const Utf8String& AValue,
                                                TElementType AElementType,
                                                TAttributeList AAttributes,
                                                TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewTextTypeAttrEx(const Utf8String& AName, const Utf8String& AValue,
                                                  TElementType AElementType, TXmlNode*& AXmlNode,
                                                  TAttributeList AAttributes,
                                                  TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewInt(const Utf8String& AName, int32_t AValue,
                                       TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewIntEx(const Utf8String& AName, int32_t AValue,
                                         TXmlNode*& AXmlNode, TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewIntType(const Utf8String& AName, int32_t AValue,
                                           TElementType AElementType, TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewIntTypeEx(const Utf8String& AName, int32_t AValue,
                                             TElementType AElementType, TXmlNode*& AXmlNode,
                                             TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewIntAttr(const Utf8String& AName, int32_t AValue,
                                           TAttributeList AAttributes, TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewIntAttrEx(const Utf8String& AName, int32_t AValue,
                                             TXmlNode*& AXmlNode, TAttributeList AAttributes,
                                             TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewIntTypeAttr(const Utf8String& AName, int32_t AValue,
                                               TElementType AElementType,
                                               TAttributeList AAttributes,
                                               TNodeOwnerList ANodes = {});
  std::unique_ptr<TXmlNode> NodeNewIntTypeAttrEx(const Utf8String& AName, int32_t AValue,
                                                 TElementType AElementType, TXmlNode*& AXmlNode,
                                                 TAttributeList AAttributes,
                                                 TNodeOwnerList ANodes = {});

  // Base64, no document needed. EncodeBase64 breaks the text into lines of 76 characters and
  // puts AControlChars before each line and once after the last (one line without them; empty
  // for no bytes). DecodeBase64 reports text whose length without tab, LF, CR and space is not
  // a multiple of 4 to AOnDebug (null sender, wsFail, "error while calculating streamlength") and
  // gives no bytes; a character outside the alphabet raises EFileFormatError.
  static Utf8String EncodeBase64(const std::string& ASource, const Utf8String& AControlChars);
  static std::string DecodeBase64(const Utf8String& ASource, const TDebugEvent& AOnDebug);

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
  // Each calls its handler with the document as sender, when one is assigned. The parser goes
  // on filling what contains the node (and, for OnNodeNew, the node itself) after the handler:
  // while it runs, taking any of those nodes out of the tree is refused (TNodeInUse, TreeWatch.h),
  // and clearing or loading the document with EXmlError "cannot clear or load a document while
  // it is being loaded". Everything else is allowed.
  void NotifyNodeNew(TXmlNode* Node) override;
  void NotifyNodeLoaded(TXmlNode* Node) override;
  void ReportProgress(int64_t Position) override {
    if (FOnProgress) FOnProgress(this, Position);
  }
  bool HasProgressHandler() const override { return static_cast<bool>(FOnProgress); }
  // Passes the message on as every debug component does; while a load runs it is also counted
  // in LastLoad.
  void DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage) override;

 protected:
  // Gives Codec this document. Only bmDefault is available: another BinaryMethod is reported at
  // wsWarn; either way the codec works without coder.
  void PrepareBinaryCodec(TBinaryXml& Codec);
  // Runs ALoad with a prepared codec as a load of its own (LastLoad starts afresh), or as part
  // of the text load that handed the binary form over.
  void LoadBinaryForm(const std::function<void(TBinaryXml&)>& ALoad);
  // Copies the module-level defaults into the settings.
  void ApplyDefaultSettings();
  // Writes the markup of all root nodes as UTF-8 to ASink, with a progress report before and
  // after.
  void WriteRootNodes(TByteSink& ASink);
  // The byte-order mark the file form starts with (UTF-16 files have one, UTF-8 files none);
  // false, after a report at wsFail, when ExternalEncoding with its code page cannot be written.
  bool FileFormBomOrReport(TBomInfo& ABom);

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
  // The parser of the load that runs, null between loads: it tells where a message was posted.
  const TXmlParser* FLoadingParser = nullptr;
  // A binary form is being read: its messages are counted, without a place (it has no lines).
  bool FLoadingBinary = false;
  TXmlLoadSummary FLastLoad;

  // The root node at position 0 when it is a declaration.
  TDeclaration* LeadingDeclaration() const;

  TXmlSettings FSettings;
};

}  // namespace xml
