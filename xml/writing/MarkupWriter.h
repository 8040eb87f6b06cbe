#pragma once
// The working state of one markup write: the sink the markup goes to, the settings of the
// document (reached through the nodes' context), and a scratch buffer in which pieces of markup
// are gathered before they go out.
//
// Every node of a save writes through the one writer its top-level node created, so putting the
// small pieces of a tag together allocates only while the scratch buffer grows.
//
// Pieces and the sink. What a sink receives in one Put may matter (TByteSink::
// CallBoundariesMatter): a code page reports a character without a mapping once per call. For
// such a sink a call carries at most one name or stored text (a "text item") with the layout
// around it (punctuation, indentation, line ends); adding a second text item sends the gathered
// piece first. Layout is ASCII, which every code page maps, so the reports come once per name or
// value, as when each went out alone. Other sinks get larger batches of markup: far fewer calls,
// and the same bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "xml/model/Node.h"
#include "xml/text/ByteSink.h"
#include "xml/text/StringTable.h"

namespace xml {

class TMarkupWriter {
 public:
  TMarkupWriter(TByteSink& ASink, TNodeContext& AContext);
  TMarkupWriter(const TMarkupWriter&) = delete;
  TMarkupWriter& operator=(const TMarkupWriter&) = delete;

  // The document's settings. They are read on every use: a progress or debug handler that runs
  // during the write may change them, and what it changes applies from then on.
  const TXmlSettings& Settings() const { return FSettings; }
  bool Readable() const { return FSettings.XmlFormat == xfReadable; }

  // Layout pieces.
  void AddLayout(std::string_view AText) { Append(AText.data(), AText.size()); }
  void AddLayout(char C) {
    if (FLength == FCapacity) Grow(1);
    FBuffer[FLength++] = C;
  }
  // The document's indentation string Depth times, in readable layout only.
  void AddIndent(int32_t Depth) {
    if (Readable())
      for (int32_t I = 0; I < Depth; ++I) AddLayout(FSettings.IndentString);
  }
  // The document's line end, in readable layout only.
  void AddEndOfLine() {
    if (Readable()) AddEolString();
  }
  // The document's line end, in every layout.
  void AddEolString() { AddLayout(xmlEolString(FSettings.EolStyle)); }

  // The text of a symbol of the document, straight from its table: the nodes of one write all
  // belong to that document.
  std::string_view Symbol(int32_t ID) const { return FSymbols.GetStringView(ID); }

  // Text items. A name is written as it is; stored text has its LF line ends turned into the
  // document's line end.
  void AddName(std::string_view AName) { AddItem(AName, false); }
  void AddStoredText(std::string_view AText) { AddItem(AText, true); }

  // Writes Node at Depth (its tree depth, which sets its indentation) into this writer: a node
  // without children by its WriteMarkup, a container and everything inside it by one loop over
  // the containers open at the moment (TContainerNode::WriteOpening), however deep they nest.
  void WriteNode(const TXmlNode& Node, int32_t Depth);
  // Reports the sink's position to the document's progress handler, once the gathered piece is
  // out so that the position counts it. Nothing happens without a handler.
  void Progress(const TXmlNode& Node);
  // Sends what is gathered. Call once the last node is written.
  void Finish() { Send(); }

 private:
  void AddItem(std::string_view AText, bool ApplyEol);
  void AppendWithEol(std::string_view AText, std::string_view ALineEnd);
  void Append(const char* AText, size_t ACount) {
    if (FCapacity - FLength < ACount) Grow(ACount);
    if (ACount > 0) std::memcpy(FBuffer.get() + FLength, AText, ACount);
    FLength += ACount;
  }
  // Makes room for ACount more bytes.
  void Grow(size_t ACount);
  // One Write call with the gathered piece; nothing for an empty one.
  void Send();

  TByteSink& FSink;
  TNodeContext& FContext;
  const TXmlSettings& FSettings;
  TSymbolTable& FSymbols;
  // The piece being gathered: FLength bytes of FCapacity.
  std::unique_ptr<char[]> FBuffer;
  size_t FLength = 0;
  size_t FCapacity = 0;
  bool FPieceHasItem = false;
  bool FOneItemPerWrite;
};

}  // namespace xml
