#pragma once
// The working state of one markup write: the target stream, the document whose layout settings
// apply, and a scratch buffer in which pieces of markup are gathered before they go out.
//
// Every node of a save writes through the one writer its top-level node created, so putting the
// small pieces of a tag together allocates only while the scratch buffer grows.
//
// Pieces and the stream. What the stream receives in one Write call matters when it converts to a
// code page: a character without a mapping is reported once per call. So a call carries at most
// one name or stored text (a "text item") with the layout around it (punctuation, indentation,
// line ends); adding a second text item sends the gathered piece first. Layout is ASCII, which
// every code page maps, so the reports come once per name or value, as when each went out alone.
// Streams known to treat every call alike (the memory streams, and the encoding writer when it
// passes UTF-8 on or converts to UTF-16) get larger batches of markup instead: far fewer calls,
// and the same bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "xml/document/XmlDocument.h"

namespace xml {

class TMarkupWriter {
 public:
  TMarkupWriter(TStream& S, const TXmlDocument& ADocument);
  TMarkupWriter(const TMarkupWriter&) = delete;
  TMarkupWriter& operator=(const TMarkupWriter&) = delete;

  const TXmlDocument& Document() const { return FDocument; }
  // Layout is read from the document on every use: a progress or debug handler that runs during
  // the write may change it, and what it changes applies from then on.
  bool Readable() const { return FDocument.XmlFormat() == xfReadable; }

  // Layout pieces.
  void AddLayout(std::string_view AText) { Append(AText.data(), AText.size()); }
  void AddLayout(char C) {
    if (FLength == FCapacity) Grow(1);
    FBuffer[FLength++] = C;
  }
  // The document's indentation string Depth times, in readable layout only.
  void AddIndent(int32_t Depth) {
    if (Readable())
      for (int32_t I = 0; I < Depth; ++I) AddLayout(FDocument.IndentString());
  }
  // The document's line end, in readable layout only.
  void AddEndOfLine() {
    if (Readable()) AddEolString();
  }
  // The document's line end, in every layout.
  void AddEolString();

  // The text of a symbol of the document, straight from its table: the nodes of one write all
  // belong to that document.
  std::string_view Symbol(int32_t ID) const { return FSymbols.GetStringView(ID); }

  // Text items. A name is written as it is; stored text has its LF line ends turned into the
  // document's line end.
  void AddName(std::string_view AName) { AddItem(AName, false); }
  void AddStoredText(std::string_view AText) { AddItem(AText, true); }

  // Writes Node at Depth (its tree depth, which sets its indentation) into this writer.
  void WriteNode(const TXmlNode& Node, int32_t Depth);
  // Reports the stream position to the document's progress handler, once the gathered piece is
  // out so that the position counts it. Nothing happens without a handler.
  void Progress(const TXmlNode& Node);
  // Sends the gathered piece; the stream then holds everything written so far, for code that
  // writes to it directly.
  TStream& Stream();
  // Sends what is gathered. Call once the last node is written.
  void Finish() { Send(); }

 private:
  void AddItem(std::string_view AText, bool ApplyEol);
  void AppendWithEol(std::string_view AText, TEolStyle AStyle);
  void Append(const char* AText, size_t ACount) {
    if (FCapacity - FLength < ACount) Grow(ACount);
    if (ACount > 0) std::memcpy(FBuffer.get() + FLength, AText, ACount);
    FLength += ACount;
  }
  // Makes room for ACount more bytes.
  void Grow(size_t ACount);
  // One Write call with the gathered piece; nothing for an empty one.
  void Send();

  TStream& FStream;
  const TXmlDocument& FDocument;
  TSymbolTable& FSymbols;
  // The piece being gathered: FLength bytes of FCapacity.
  std::unique_ptr<char[]> FBuffer;
  size_t FLength = 0;
  size_t FCapacity = 0;
  bool FPieceHasItem = false;
  bool FOneItemPerWrite;
};

}  // namespace xml
