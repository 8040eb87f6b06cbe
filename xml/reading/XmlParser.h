#pragma once
// The parser's input source: turns a byte stream of any supported encoding into UTF-8 text with
// LF line ends and offers the few reading primitives the markup parser is built from.
//
// The source is read in chunks and each chunk is decoded as it arrives. Decoded text stays in
// one buffer until Flush discards the chunks before the read position, so memory follows the
// text between two flushes, never the document. The primitives scan that buffer directly; the
// byte-at-a-time ones are inline and only leave the fast path at the end of the decoded text.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "xml/base/Types.h"
#include "xml/debug/Debug.h"
#include "xml/encoding/Encodings.h"
#include "xml/io/Streams.h"
#include "xml/model/NodeTypes.h"
#include "xml/unicode/AsciiScan.h"

namespace xml {

class TSingleTagNames;

class TXmlParser : public TDebugPersistent {
 public:
  // The smallest and largest number of bytes asked of the source at a time. Nothing the parser
  // returns depends on the chunk size, so a smaller request is raised to spare the source one
  // call per few hundred bytes.
  static constexpr int32_t cMinChunkSize = 64 * 1024;
  static constexpr int32_t cMaxChunkSize = 1024 * 1024;

  // Reads the first chunk of ASource (not owned; it must outlive the parser). AOwner, not owned
  // either, receives the parser's messages. Nothing is decoded until ReadBOM or
  // DecodeLatestChunk.
  TXmlParser(TDebugComponent* AOwner, TStream& ASource, int32_t AChunkSize);
  ~TXmlParser() override;
  TXmlParser(const TXmlParser&) = delete;
  TXmlParser& operator=(const TXmlParser&) = delete;
  const char* ClassName() const override { return "TXmlParser"; }

  // True when the stream starts with the signature of the binary document form.
  bool IsBinaryXml() const;
  // Detects the encoding from the first bytes, skips a byte-order mark and decodes the first
  // chunk. Called once, before any reading, when a document is loaded.
  void ReadBOM();
  // Decodes the latest chunk (again) with the current encoding and code page. Fragments that are
  // known to be UTF-8 call it in place of ReadBOM.
  void DecodeLatestChunk();
  // Discards the decoded text of the chunks before the one holding the read position.
  void Flush();
  // Reports (at wsWarn, with the line of the first) the bytes that were no character of the
  // encoding and were read as U+FFFD, if the latest chunk's decoding has such bytes not yet
  // reported. Earlier chunks are reported as the reading leaves them; a parse that ends before
  // the source does calls this to report the last one.
  void ReportReplacedBytes();

  // Decoded bytes available at the read position; loads chunks until there is at least one or
  // the source is exhausted, which sets EndOfStream.
  int32_t MakeDataAvailable() {
    if (FUtf8CurrentIdx < FUtf8LastIdx) return ClampedAvailable();
    Refill();
    return ClampedAvailable();
  }

  // The next byte, consumed; 0 at the end of the stream (where nothing moves). A NUL byte of the
  // text also reads as 0: ask EndOfStream to tell them apart.
  char NextChar() {
    if (FUtf8CurrentIdx < FReadEnd) return FUtf8Buffer.get()[FUtf8CurrentIdx++];
    return NextCharSlow();
  }

  // Steps back one byte; only valid when a byte was read before (a Flush keeps the chunk that
  // holds the read position). It does not clear EndOfStream, but the byte stepped back over is
  // read again, also when stepping over it found the end.
  void MoveBack() {
    assert(FUtf8CurrentIdx > 0);
    if (FUtf8CurrentIdx > 0) --FUtf8CurrentIdx;
  }

  // Matches S, ignoring the case of ASCII letters, and consumes it on success. On a mismatch the
  // position is restored; when the stream ends first it is not. An empty S matches.
  bool CheckString(std::string_view S);

  // The text up to Terminator (not empty), which is consumed but not returned. Its first byte
  // must match exactly, the rest regardless of ASCII case. At the end of the stream: a warning
  // and an empty result.
  Utf8String ReadStringUntil(std::string_view Terminator) {
    return Utf8String(ReadStringUntilView(Terminator));
  }
  // The text up to AChar, which is consumed; everything up to the end of the stream when AChar
  // does not come.
  Utf8String ReadStringUntilChar(char AChar) { return Utf8String(ReadStringUntilCharView(AChar)); }
  Utf8String ReadQuotedString(char AQuote) { return ReadStringUntilChar(AQuote); }
  // Skips TAB, LF, CR and space, collecting them in Blanks, and returns the next byte (consumed);
  // 0 at the end of the stream.
  char NextCharSkipBlanks(Utf8String& Blanks) {
    Blanks.clear();
    // Most tags put no blank or a single space before the next name or tag end.
    const char* Buffer = FUtf8Buffer.get();
    const size_t I = FUtf8CurrentIdx;
    if (I + 2 < FReadEnd) {
      if (!IsBlank(Buffer[I])) {
        FUtf8CurrentIdx = I + 1;
        return Buffer[I];
      }
      if (Buffer[I] == ' ' && !IsBlank(Buffer[I + 1])) {
        Blanks.push_back(' ');
        FUtf8CurrentIdx = I + 2;
        return Buffer[I + 1];
      }
    }
    return NextCharSkipBlanksSlow(Blanks);
  }
  // The text up to a blank or one of "/", ">", "[", which is not consumed. At the end of the
  // stream: a warning and an empty result.
  Utf8String ReadStringUntilBlankOrEndTag() {
    return Utf8String(ReadStringUntilBlankOrEndTagView());
  }

  // The same reads without a copy. The view points into the parser's buffer and is valid only
  // until the next call on the parser. Short runs inside the decoded text are found inline.
  std::string_view ReadStringUntilView(std::string_view Terminator);
  std::string_view ReadStringUntilCharView(char AChar) {
    const char* Buffer = FUtf8Buffer.get();
    const size_t Start = FUtf8CurrentIdx;
    // FReadEnd is 0 at the end of the stream, so the scan is empty there. A hit on the last
    // byte of the text needs the refill that follows each step and takes the long way. Whole
    // words are searched while they lie inside the text.
    const size_t Limit = std::min(FReadEnd, Start + cInlineScan);
    size_t I = Start;
    for (; I + 8 <= Limit; I += 8) {
      const unsigned Hit = detail::FirstByteEqual(Buffer + I, static_cast<uint8_t>(AChar));
      if (Hit < 8) return TakeUntil(Start, I + Hit, AChar);
    }
    for (; I < Limit; ++I)
      if (Buffer[I] == AChar) return TakeUntil(Start, I, AChar);
    return ReadStringUntilCharSlow(AChar);
  }
  std::string_view ReadStringUntilBlankOrEndTagView() {
    const std::string_view Word = ReadStringUntilStopView(cNameStop);
    // A stop byte found means the stream goes on; only a word cut by its end is reported.
    if (!FEndOfStream) return Word;
    PostPrematureEnd(Position());
    return {};
  }

  // A table of the bytes that end a word: AStops[B] is true when byte B does.
  using TStopBytes = std::array<bool, 256>;
  // The text up to the first byte that AStops marks, which is left unread, or up to the end of
  // the stream (without a warning). The view is valid only until the next call on the parser.
  std::string_view ReadStringUntilStopView(const TStopBytes& AStops) {
    const auto* Buffer = reinterpret_cast<const unsigned char*>(FUtf8Buffer.get());
    const size_t Start = FUtf8CurrentIdx;
    for (size_t I = Start; I < FReadEnd; ++I) {
      if (!AStops[Buffer[I]]) continue;
      FUtf8CurrentIdx = I;
      return View(Start, I);
    }
    return ReadStringUntilStopSlow(AStops);
  }
  // The next byte, consumed, if it is no blank (every byte up to 0x20 counts as one) and not
  // among the last two of the decoded text, whose reading may have to refill; false, with
  // nothing consumed, otherwise: NextCharSkipBlanks then reads the same byte the long way.
  bool TakeNonBlankByte(char& AByte) {
    const size_t I = FUtf8CurrentIdx;
    if (I + 2 >= FReadEnd || static_cast<unsigned char>(FUtf8Buffer.get()[I]) <= 0x20) return false;
    AByte = FUtf8Buffer.get()[I];
    FUtf8CurrentIdx = I + 1;
    return true;
  }
  // The same after exactly one space, which is consumed along with it.
  bool TakeSpaceAndNonBlankByte(char& AByte) {
    const size_t I = FUtf8CurrentIdx;
    const char* Buffer = FUtf8Buffer.get();
    if (I + 2 >= FReadEnd || Buffer[I] != ' ' || static_cast<unsigned char>(Buffer[I + 1]) <= 0x20)
      return false;
    AByte = Buffer[I + 1];
    FUtf8CurrentIdx = I + 2;
    return true;
  }

  // Classifies the markup after a consumed "<": comment, CDATA, DOCTYPE and DTD declarations
  // after "<!", end tag, declaration, style sheet or instruction after "<?", else an element
  // (whose first name byte is left unread). xeError at the end of the stream or for an unknown
  // "<!" form.
  TElementType ReadOpenTag();

  TStringEncoding Encoding() const { return FEncoding; }
  // Takes effect with the next decoding, which SetCodePage starts at once.
  void SetEncoding(TStringEncoding AValue) { FEncoding = AValue; }
  int32_t CodePage() const { return FCodePage; }
  // Sets the code page and decodes the rest of the latest chunk again, from the read position
  // on, with the current encoding and this code page; text before the position stays as read.
  void SetCodePage(int32_t Value);

  // Offset in bytes of the read position in the decoded, line-end-normalised UTF-8 text; a
  // skipped byte-order mark does not count.
  int64_t Position() const { return FUtf8BasePosition + static_cast<int64_t>(FUtf8CurrentIdx); }
  // The number of line feeds before the read position: the first line is line 0. Counted on
  // demand, for messages.
  int64_t LineNumber() const;
  // The source is exhausted and all decoded text consumed; stays true once set.
  bool EndOfStream() const { return FEndOfStream; }
  // The row of cBomInfo that matched the start of the stream; all zero when none did.
  const TBomInfo& BomInfo() const { return FBomInfo; }

  // A handler slot of the debug-message signature. The parser posts its messages to its owner,
  // never here; the slot lets code that sets up parsers keep a handler with them.
  const TDebugEvent& OnDebugOut() const { return FOnDebugOut; }
  void SetOnDebugOut(TDebugEvent AValue) { FOnDebugOut = std::move(AValue); }

  // The record of elements left open, which a repairing document parse keeps while it runs
  // (it sets the record here, where the markup parsers find it); null otherwise.
  TSingleTagNames* SingleTagNames() const { return FSingleTagNames; }
  void SetSingleTagNames(TSingleTagNames* AValue) { FSingleTagNames = AValue; }

  // Bytes the parser's buffers occupy, to check that memory follows the text between flushes.
  size_t BufferCapacity() const { return FRawCapacity + FUtf8Capacity; }

 private:
  // After "<!": the kind of declaration its keyword names (case-insensitively), else xeError,
  // reported.
  TElementType ReadDeclarationKind();
  // After "<?": a declaration, a style sheet or another instruction.
  TElementType ReadInstructionKind();
  // How a chunk is turned into UTF-8: a codec of the encoding table (null: the encoding is
  // recognised but not read) and, for the codecs that use one, the code page. Two chunks
  // decoded the same way give the same text.
  struct TDecoder {
    const TCodec* Codec;
    int32_t CodePage;
    bool operator==(const TDecoder&) const = default;
  };
  struct TFreeBlock {
    void operator()(char* P) const { std::free(P); }
  };

  static TDecoder DecoderFor(TStringEncoding AEncoding, int32_t ACodePage);

  // How far the inline reads look before they hand over to memchr and the refilling loops.
  static constexpr size_t cInlineScan = 32;
  // Bytes before which ReadStringUntilBlankOrEndTag stops.
  static constexpr std::array<bool, 256> cNameStop = [] {
    std::array<bool, 256> Table{};
    for (unsigned char C : {'\t', '\n', '\r', ' ', '/', '>', '['}) Table[C] = true;
    return Table;
  }();
  static bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

  std::string_view ReadStringUntilCharSlow(char AChar);
  // The text from AStart to the terminator AChar found at AHit, consuming both.
  std::string_view TakeUntil(size_t AStart, size_t AHit, char AChar) {
    if (AHit + 1 >= FReadEnd) return ReadStringUntilCharSlow(AChar);
    FUtf8CurrentIdx = AHit + 1;
    return View(AStart, AHit);
  }
  std::string_view ReadStringUntilStopSlow(const TStopBytes& AStops);
  char NextCharSkipBlanksSlow(Utf8String& Blanks);

  int32_t ClampedAvailable() const;
  // Loads chunks until text is available at the read position or the source is exhausted.
  void Refill();
  char NextCharSlow();
  // Reads the next chunk behind the bytes the latest one held back and decodes it; false when
  // the source had nothing more and nothing was held back.
  bool LoadNextChunk();
  int32_t ReadSource(char* Dest, int32_t Count);
  // Decodes FRawBuffer[FRawFirstIdx..FRawLastIdx) into FUtf8Buffer from FUtf8FirstIdx on, with
  // the state the chunk started with. What the codec holds back (a UTF-16 unit cut by the
  // chunk's end, the first half of a surrogate pair) waits for the next chunk unless the source
  // is exhausted.
  void DecodeChunk(TDecoder ADecoder);
  // The raw offset and line-end state at which the latest chunk's decoding reaches the read
  // position, found by decoding it again one character at a time.
  void FindRawPosition(size_t& ARawIdx, size_t& AUtf8Idx, bool& ALastWasCR) const;
  void ReserveUtf8(size_t AExtra);
  void SetUtf8LastIdx(size_t AValue) {
    FUtf8LastIdx = AValue;
    FReadEnd = FEndOfStream ? 0 : AValue;
  }
  // After a step forward: refresh when the step used up the decoded text.
  void AfterStep() {
    if (FUtf8CurrentIdx >= FUtf8LastIdx) Refill();
  }
  void Post(TWarnStyle AStyle, const Utf8String& AMessage) { DoDebugOut(this, AStyle, AMessage); }
  void PostPrematureEnd(int64_t APosition);
  // Whether the raw bytes read so far begin, after ASCII blanks, with "<".
  bool StartsWithMarkup() const;
  void ForgetLineCount() {
    FCountedIdx = 0;
    FCountedLineFeeds = 0;
  }
  std::string_view View(size_t AFrom, size_t ATo) const {
    return std::string_view(FUtf8Buffer.get() + AFrom, ATo - AFrom);
  }

  TBomInfo FBomInfo{};
  TStream& FSource;
  int32_t FChunkSize;

  // The latest chunk, raw: [FRawFirstIdx, FRawLastIdx); decoding took [FRawFirstIdx,
  // FRawDecodedIdx) and held back the rest (at most three bytes). Earlier chunks are not kept:
  // only the latest can be decoded again.
  std::unique_ptr<char, TFreeBlock> FRawBuffer;
  size_t FRawCapacity = 0;
  size_t FRawFirstIdx = 0;
  size_t FRawDecodedIdx = 0;
  size_t FRawLastIdx = 0;

  // Decoded text since the last flush: [0, FUtf8FirstIdx) from earlier chunks, [FUtf8FirstIdx,
  // FUtf8LastIdx) from the latest one. Indices stay valid until the next Flush.
  std::unique_ptr<char, TFreeBlock> FUtf8Buffer;
  size_t FUtf8Capacity = 0;
  size_t FUtf8FirstIdx = 0;
  size_t FUtf8CurrentIdx = 0;
  size_t FUtf8LastIdx = 0;
  // FUtf8LastIdx while the stream lasts, 0 after: the inline reads test one bound only.
  size_t FReadEnd = 0;

  TStringEncoding FEncoding = seAnsi;
  int32_t FCodePage = 0;
  TDecoder FChunkDecoder{nullptr, 0};  // how the latest chunk was decoded
  bool FChunkStartCR = false;          // line-end state before the latest chunk
  bool FLastChar0D = false;            // line-end state after it
  bool FEndOfStream = false;
  bool FSourceDone = false;  // the source returned nothing more
  int64_t FUtf8BasePosition = 0;
  int64_t FBaseLineNumber = 0;
  // LineNumber's count so far: the LF bytes in FUtf8Buffer[0, FCountedIdx). A message per
  // element of a deep document asks for the line many times; each asks only for what is new.
  mutable size_t FCountedIdx = 0;
  mutable int64_t FCountedLineFeeds = 0;
  // Bytes of the latest chunk that its decoding replaced: how many, where the first went in
  // FUtf8Buffer, its line (counted from 1) and the encoding, for the report.
  struct TReplacedBytes {
    size_t Count = 0;
    size_t Utf8Idx = 0;
    int64_t Line = 0;
    Utf8String Encoding;
  };
  TReplacedBytes FReplaced;
  TDebugEvent FOnDebugOut;
  TSingleTagNames* FSingleTagNames = nullptr;
};

}  // namespace xml
