#pragma once
// TBinaryXml: the compact binary form of a document. Every node becomes a small record of
// cardinals, and every string is either a reference into a leading table of the strings used
// more than once (most used first) or stored in place at its only use:
//
//   "$BXM", the version 2 (a cardinal), the coder name ("none" or 4 bytes from OnEncode), 0A,
//   then the payload: the symbol table of the plural strings (the symbol table's stream
//   format), the node records in document order, and the end mark 16. A coded payload is the
//   plain payload's size as a cardinal followed by what the coder made of it.
//
// A codec is made for one save or load of one document and released afterwards. It sees the
// document as its node context (symbol table, progress, debug channel: its messages go to the
// context as the codec's owner) and its list of top-level nodes.
//
// Loading treats the stream as untrusted input: a stream cut anywhere, a reference to a symbol
// not read yet, counts that do not fit what follows, a node where it cannot stand, a name or text
// that would write other markup (RecordChecks.h): each ends the load with a message at wsFail,
// keeping the nodes read so far in a tree that holds every invariant a parsed tree holds.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "xml/base/Types.h"
#include "xml/debug/Debug.h"
#include "xml/io/Streams.h"
#include "xml/model/NodeTypes.h"

namespace xml {

class TContainerNode;
class TNodeContext;
class TNodeList;
class TQuotedText;
class TSymbolTable;
class TXmlNode;

// An external coder of the payload. Encoding: reads the plain payload from StreamIn (at 0),
// writes the coded one to StreamOut, gets the plain size in CodecSize and returns its name, which
// must be exactly 4 bytes. Decoding: reads the coded payload, writes the plain one, gets the
// plain size the file records; its result is only reported.
using TXmlCoderEvent =
    std::function<Utf8String(TStream& StreamIn, TStream& StreamOut, int64_t CodecSize)>;

class TBinaryXml : public TDebugComponent {
 public:
  // The version this codec writes; it reads it and older ones.
  static constexpr uint32_t cVersion = 2;
  // The closing style of an entity record carries the marker of a parameter entity in a bit of
  // its own, so that forms without parameter entities are what they always were.
  static constexpr uint32_t cParameterEntityBit = 4;

  explicit TBinaryXml(TComponent* AOwner = nullptr);
  ~TBinaryXml() override;
  const char* ClassName() const override { return "TBinaryXml"; }

  // Its own handler first; without one, the owner's DoDebugOut takes the message, so that a
  // document owning the codec counts what the load reports (TXmlDocument::LastLoad).
  void DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage) override;

  // The document to save or load: its services and its top-level nodes; neither is owned.
  void SetDocument(TNodeContext& AContext, TNodeList& ARootNodes);
  TNodeContext* Document() const { return FContext; }

  const TXmlCoderEvent& OnEncode() const { return FOnEncode; }
  void SetOnEncode(TXmlCoderEvent AValue) { FOnEncode = std::move(AValue); }
  const TXmlCoderEvent& OnDecode() const { return FOnDecode; }
  void SetOnDecode(TXmlCoderEvent AValue) { FOnDecode = std::move(AValue); }

  // Writes the binary form at S's position. The document's symbols are renumbered on the way
  // (most used first); its content does not change.
  virtual void SaveToStream(TStream& S);
  // Replaces the document's content with the binary form read from S's position. Failures of
  // the format are reported at wsFail and end the load; stream and memory errors of the
  // platform propagate.
  virtual void LoadFromStream(TStream& S);
  // The whole form is built in memory before the file is created or emptied.
  void SaveToFile(const Utf8String& AFileName);
  void LoadFromFile(const Utf8String& AFileName);

  // Old-to-new symbol identifiers of the last save (entry 0 unused).
  const std::vector<uint32_t>& NewIDs() const { return FNewIDs; }
  // Node records of each kind written by the saves of this codec.
  int32_t ElementTypeCount(TElementType AType) const { return FElementTypeCount[AType]; }

 private:
  class TReader;
  struct TOpenContainer;

  // Raises EXmlError "XML owner is not assigned" when no document is set.
  void CheckDocument() const;
  TSymbolTable& Symbols() const;
  void Fail(const Utf8String& AMessage) { DoDebugOut(this, wsFail, AMessage); }

  // --- saving (BinaryXmlWriting.cpp) ---
  // Calls AField for every symbol identifier N holds, as a reference that may be rewritten.
  template <class TField>
  static void ForEachSymbolField(TXmlNode& N, TField&& AField);
  void PrepareSymbols();
  // Appends the payload: the plural symbols, the node records and the end mark.
  void WritePayload(TFastMemStream& S);
  void WriteNode(TFastMemStream& S, TXmlNode& N);
  void WriteContainerPart(TFastMemStream& S, TXmlNode& N);
  void WriteSymbolRef(TFastMemStream& S, int32_t& AID);
  // A text with its quote style: an attribute's value, a literal of a document type.
  void WriteQuotedText(TFastMemStream& S, TQuotedText& AText);
  // Passes the payload behind APayloadStart through OnEncode when it is assigned; true when the
  // form is coded.
  bool EncodePayload(TFastMemStream& S, int32_t ACoderNamePos, int32_t APayloadStart);

  // --- loading (BinaryXmlReading.cpp) ---
  // Reads the header from S and hands the payload to ReadPayload: in place, or decoded.
  void ReadForm(TStream& S, int32_t AStart, const uint8_t* AData, size_t ASize);
  // Replaces the document's content with the plural symbol table and the node records.
  void ReadPayload(TReader& R);
  void ReadNodes(TReader& R);
  // Reads one node record as the next child of AParent (null at the root level) and links it
  // there, unless it cannot stand there or its names and texts would write other markup.
  // Returns null at the end mark or when the load must stop. A container with children to come
  // is described in AOpen: its child count and the indices its record gives.
  TXmlNode* ReadNode(TReader& R, const TOpenContainer* AParent, TOpenContainer& AOpen);
  bool ReadFields(TReader& R, TXmlNode& N, TOpenContainer& AOpen);
  bool ReadContainerPart(TReader& R, TContainerNode& AContainer, TOpenContainer& AOpen);
  // Appends the symbol record at R to the table; AID receives its identifier.
  bool ReadSymbolRecord(TReader& R, int32_t& AID);
  // False (after the message) when the stream ends or the reference names no symbol read yet.
  bool ReadSymbolRef(TReader& R, int32_t& AID);
  bool ReadQuotedText(TReader& R, TQuotedText& AText);
  // Gives a container whose children are read, or whose load stopped, the indices of its
  // record as far as they fit its children; false when the value index names no text.
  bool CloseContainer(TReader& R, const TOpenContainer& AOpen);

  TNodeContext* FContext = nullptr;
  TNodeList* FRootNodes = nullptr;
  TXmlCoderEvent FOnEncode;
  TXmlCoderEvent FOnDecode;
  std::vector<uint32_t> FNewIDs;
  std::array<int32_t, cElementTypeCount> FElementTypeCount{};
};

}  // namespace xml
