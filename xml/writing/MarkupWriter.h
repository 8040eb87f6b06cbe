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
#include <vector>

#include "xml/encoding/Encodings.h"
#include "xml/io/ByteSink.h"
#include "xml/model/Containers.h"
#include "xml/model/Node.h"
#include "xml/symbols/StringTable.h"

namespace xml {

class TAttribute;
class TQuotedText;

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
    if (!Readable() || Depth <= 0) return;
    const std::string_view Indent = FSettings.IndentString;
    if (Indent.size() != 1) {
      for (int32_t I = 0; I < Depth; ++I) AddLayout(Indent);
      return;
    }
    // The usual one-character indentation: one fill instead of a copy per level.
    const auto Count = static_cast<size_t>(Depth);
    if (FCapacity - FLength < Count) Grow(Count);
    std::memset(FBuffer.get() + FLength, Indent.front(), Count);
    FLength += Count;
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

  // The markup of a node without children (text, attribute, instruction), at Depth.
  void WriteLeaf(const TXmlNode& Node, int32_t Depth) { Node.WriteMarkup(*this, Depth); }
  // An attribute and a quoted value, as their WriteMarkup writes them.
  void WriteAttribute(const TAttribute& A);
  void WriteQuoted(const TQuotedText& AText);

  // Writes Node at Depth (its tree depth, which sets its indentation) into this writer: a node
  // without children by its WriteMarkup, a container and everything inside it by one loop over
  // the containers open at the moment (TContainerNode::WriteOpening), however deep they nest.
  void WriteNode(const TXmlNode& Node, int32_t Depth);

  // The layout of an element around its children, by the kind of each child. TElement's hooks
  // (WriteOpening, WriteBeforeChild, ...) are these; the loop of WriteNode calls them directly
  // for the elements it meets, which spares a virtual call per hook and per question asked of
  // a child. OpenElement leaves AFrame.Sub to the caller: the hooks after it read it only in
  // readable layout.
  bool OpenElement(const TElement& E, TMarkupFrame& AFrame);
  bool BeforeElementChild(const TElement& E, const TMarkupFrame& AFrame, int32_t Index,
                          TElementType AChildKind) {
    const int32_t Direct = E.FDirectNodeCount;
    const bool IsText = IsTextKind(AChildKind);
    // The first child starts on the start tag's line when it is text, else on a line of its own.
    if (Index == Direct && !IsText) AddEndOfLine();
    if (Index > Direct && IsText && AFrame.Sub) AddIndent(AFrame.Depth + 1);
    // A declaration, style sheet or document type placed inside an element is not written.
    return IsText || IsElementKind(AChildKind);
  }
  void AfterElementChild(const TMarkupFrame& AFrame, TElementType AChildKind) {
    if (AFrame.Sub && IsTextKind(AChildKind)) AddEndOfLine();
  }
  void CloseElement(const TElement& E, const TMarkupFrame& AFrame);

  // The kinds of node for which AsCharData, AsContainer and AsElement answer: one virtual
  // ElementType call settles all three.
  static bool IsTextKind(TElementType AKind) {
    return AKind == xeCharData || AKind == xeComment || AKind == xeCData ||
           AKind == xeCondSection || AKind == xeInstruction || AKind == xeWhiteSpace ||
           AKind == xeQuotedText;
  }
  static bool IsElementKind(TElementType AKind) {
    return AKind == xeElement || (AKind >= xeDtdElement && AKind <= xeDtdNotation);
  }
  static bool IsContainerKind(TElementType AKind) {
    return IsElementKind(AKind) || AKind == xeDeclaration || AKind == xeStylesheet ||
           AKind == xeDocType;
  }
  // Reports the sink's position to the document's progress handler, once the gathered piece is
  // out so that the position counts it. Nothing happens without a handler.
  void Progress(const TXmlNode& Node);
  // Sends what is gathered. Call once the last node is written.
  void Finish() { Send(); }

 private:
  struct TOpenContainer;
  // The steps of WriteNode's loop. EnterContainer writes the opening of AContainer and keeps it
  // open (true) when its children follow.
  bool EnterContainer(std::vector<TOpenContainer>& AOpen, const TContainerNode& AContainer,
                      TElementType AKind, int32_t ADepth);
  // Settles Frame.Sub of an element before a hook that reads it.
  void SettleSub(TOpenContainer& AEntry);
  // Writes the closing of the innermost open container and takes it off AOpen.
  void CloseContainer(std::vector<TOpenContainer>& AOpen);
  // Writes the next child of the innermost open container, or opens it.
  void WriteNextChild(std::vector<TOpenContainer>& AOpen);

  void AddItem(std::string_view AText, bool ApplyEol) {
    if (FPieceHasItem && (FOneItemPerWrite || FLength >= cBatchBytes)) Send();
    if (ApplyEol && FSettings.EolStyle != esLF && xmlEolString(FSettings.EolStyle) != "\n")
      AppendWithEol(AText, xmlEolString(FSettings.EolStyle));
    else
      Append(AText.data(), AText.size());
    FPieceHasItem = true;
    // Text that stops inside a character ends its piece: a converter that meets a broken
    // sequence takes the bytes after it into the sequence and drops them, which would swallow
    // the quote or bracket that follows the text.
    if (!AText.empty() && static_cast<uint8_t>(AText.back()) >= 0x80 &&
        !EndsOnCharacterBoundary(AText))
      Send();
  }
  static bool EndsOnCharacterBoundary(std::string_view AText);
  // Gathered markup goes out once it reaches this size, on sinks that take batches.
  static constexpr size_t cBatchBytes = 16 * 1024;
  void AppendWithEol(std::string_view AText, std::string_view ALineEnd);
  void Append(const char* AText, size_t ACount) {
    if (FCapacity - FLength < ACount) Grow(ACount);
    char* To = FBuffer.get() + FLength;
    if (ACount <= 32)
      CopyShort(To, AText, ACount);
    else
      std::memcpy(To, AText, ACount);
    FLength += ACount;
  }
  // Most names and values are short: copied in place by two overlapping moves, without the call
  // and size dispatch of memcpy.
  static void CopyShort(char* To, const char* From, size_t ACount) {
    if (ACount >= 16) {
      CopyEnds<16>(To, From, ACount);
    } else if (ACount >= 8) {
      CopyEnds<8>(To, From, ACount);
    } else if (ACount >= 4) {
      CopyEnds<4>(To, From, ACount);
    } else if (ACount > 0) {
      To[0] = From[0];
      To[ACount / 2] = From[ACount / 2];
      To[ACount - 1] = From[ACount - 1];
    }
  }
  // The first and the last Width bytes of ACount (Width <= ACount <= 2 * Width).
  template <size_t Width>
  static void CopyEnds(char* To, const char* From, size_t ACount) {
    char Head[Width];
    char Tail[Width];
    std::memcpy(Head, From, Width);
    std::memcpy(Tail, From + ACount - Width, Width);
    std::memcpy(To, Head, Width);
    std::memcpy(To + ACount - Width, Tail, Width);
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
