#include "xml/reading/XmlParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>

namespace xml {
namespace {

// Bytes needed to recognise any row of cBomInfo.
constexpr size_t cBomProbeSize = 5;

char AsciiLower(char C) {
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
}

// Counts LF bytes eight at a time: a byte lane of Sum gets 1 for each LF in that lane, and up to
// 255 words are summed before the lanes overflow and are added up.
int64_t CountLineFeeds(const char* P, size_t N) {
  constexpr uint64_t cOnes = 0x0101010101010101ULL;
  constexpr uint64_t cLow7 = 0x7F7F7F7F7F7F7F7FULL;
  int64_t Total = 0;
  while (N >= 8) {
    const size_t Words = std::min<size_t>(N / 8, 255);
    uint64_t Sum = 0;
    for (size_t I = 0; I < Words; ++I) {
      uint64_t W;
      std::memcpy(&W, P + 8 * I, 8);
      const uint64_t X = W ^ (cOnes * '\n');  // LF bytes become zero
      // High bit of a lane set exactly when the lane is zero.
      const uint64_t Zero = ~(((X & cLow7) + cLow7) | X | cLow7);
      Sum += Zero >> 7;
    }
    // Lanes to 16-bit sums, then all four added in the top 16 bits.
    Sum = (Sum & 0x00FF00FF00FF00FFULL) + ((Sum >> 8) & 0x00FF00FF00FF00FFULL);
    Total += static_cast<int64_t>((Sum * 0x0001000100010001ULL) >> 48);
    P += 8 * Words;
    N -= 8 * Words;
  }
  for (; N > 0; --N) Total += *P++ == '\n';
  return Total;
}

char* Allocate(size_t ASize) {
  void* P = std::malloc(ASize);
  if (!P) throw std::bad_alloc();
  return static_cast<char*>(P);
}

}  // namespace

TXmlParser::TXmlParser(TDebugComponent* AOwner, TStream& ASource, int32_t AChunkSize)
    : TDebugPersistent(AOwner),
      FSource(ASource),
      FChunkSize(std::clamp(AChunkSize, cMinChunkSize, cMaxChunkSize)) {
  FRawCapacity = static_cast<size_t>(FChunkSize) + cMaxHeldBack;
  FRawBuffer.reset(Allocate(FRawCapacity));
  // A source that hands out a few bytes per read still gets its encoding recognised.
  size_t Count = static_cast<size_t>(ReadSource(FRawBuffer.get(), FChunkSize));
  while (Count > 0 && Count < cBomProbeSize && !FSourceDone)
    Count += static_cast<size_t>(
        ReadSource(FRawBuffer.get() + Count, FChunkSize - static_cast<int32_t>(Count)));
  FRawLastIdx = Count;
  // Nothing is decoded yet; a chunk that is never decoded is passed over, not held back.
  FRawDecodedIdx = Count;
}

TXmlParser::~TXmlParser() = default;

int32_t TXmlParser::ReadSource(char* Dest, int32_t Count) {
  const int32_t Read = FSource.Read(Dest, Count);
  if (Read > 0) return std::min(Read, Count);
  FSourceDone = true;
  return 0;
}

bool TXmlParser::IsBinaryXml() const {
  return FRawLastIdx > 4 && std::memcmp(FRawBuffer.get(), "$BXM", 4) == 0;
}

bool TXmlParser::StartsWithMarkup() const {
  for (size_t I = 0; I < FRawLastIdx; ++I) {
    const char C = FRawBuffer.get()[I];
    if (C == '<') return true;
    if (C != ' ' && C != '\t' && C != '\r' && C != '\n') return false;
  }
  return false;
}

void TXmlParser::ReadBOM() {
  if (FRawLastIdx == 0) {
    PostPrematureEnd(0);
    return;
  }
  // A stream shorter than the longest row may still be a whole document ("<a/>"): it is
  // matched against the rows it is long enough for and read, not dropped.
  const TBomInfo* Match = nullptr;
  for (const TBomInfo& Row : cBomInfo) {
    if (static_cast<size_t>(Row.Len) > FRawLastIdx) continue;
    if (std::memcmp(FRawBuffer.get(), Row.BOM.data(), static_cast<size_t>(Row.Len)) == 0) {
      Match = &Row;
      break;
    }
  }
  if (!Match) {
    // Markup with neither a mark nor a declaration is UTF-8 by XML's own rule: nothing to warn
    // about. Anything else is not markup this reader knows how to decode.
    if (StartsWithMarkup())
      Post(wsInfo, "no byte-order mark or declaration: read as UTF-8");
    else
      Post(wsWarn, "unknown encoding");
    FEncoding = seUTF8;
    DecodeLatestChunk();
    return;
  }
  FBomInfo = *Match;
  FEncoding = Match->Encoding;
  if (!cEncodings[FEncoding].CanRead()) {
    Post(wsFail, "unsupported encoding (" + xmlEncodingName(FEncoding) + ")");
    return;
  }
  if (Match->HasBOM) {
    FRawFirstIdx += static_cast<size_t>(Match->Len);
    Post(wsInfo, "BOM with encoding " + xmlEncodingName(FEncoding));
  }
  DecodeLatestChunk();
}

TXmlParser::TDecoder TXmlParser::DecoderFor(TStringEncoding AEncoding, int32_t ACodePage) {
  const TCodec* Codec = xmlCodecFor(AEncoding, ACodePage);
  if (!Codec || !Codec->Decode) return {nullptr, 0};
  return {Codec, Codec->UsesCodepage ? ACodePage : 0};
}

void TXmlParser::DecodeLatestChunk() {
  DecodeChunk(DecoderFor(FEncoding, FCodePage));
}

void TXmlParser::ReserveUtf8(size_t AExtra) {
  const size_t Needed = FUtf8FirstIdx + AExtra;
  if (Needed <= FUtf8Capacity) return;
  const size_t Grown = std::max({Needed, FUtf8Capacity + FUtf8Capacity / 2, size_t{4096}});
  char* Block = static_cast<char*>(std::realloc(FUtf8Buffer.get(), Grown));
  if (!Block) throw std::bad_alloc();
  (void)FUtf8Buffer.release();  // realloc took the old block over
  FUtf8Buffer.reset(Block);
  FUtf8Capacity = Grown;
}

void TXmlParser::DecodeChunk(TDecoder ADecoder) {
  // The text from FUtf8FirstIdx on is about to be replaced.
  if (FCountedIdx > FUtf8FirstIdx) ForgetLineCount();
  FChunkDecoder = ADecoder;
  // Decoding again starts from the state the chunk started with; the state its first decoding
  // ended in would swallow a leading LF after a trailing CR.
  FLastChar0D = FChunkStartCR;
  const char* Source = FRawBuffer.get() + FRawFirstIdx;
  const size_t Count = FRawLastIdx - FRawFirstIdx;
  // Without a codec the encoding is recognised but not read: its text stays empty.
  TDecodeResult Decoded{Count, 0};
  if (const TCodec* Codec = ADecoder.Codec) {
    ReserveUtf8(Count / Codec->UnitBytes * Codec->MaxUtf8PerUnit);
    Decoded = Codec->Decode(Source, Count, FUtf8Buffer.get() + FUtf8FirstIdx, ADecoder.CodePage,
                            FLastChar0D, !FSourceDone);
  }
  FRawDecodedIdx = FRawFirstIdx + Decoded.Taken;
  SetUtf8LastIdx(FUtf8FirstIdx + Decoded.Written);
  if (Decoded.Replaced > 0) {
    // Noted now, reported once this decoding is final: a declaration may still have the chunk
    // decoded again in the encoding it names.
    const size_t At = FUtf8FirstIdx + Decoded.FirstReplacement;
    FReplaced = {Decoded.Replaced, At, FBaseLineNumber + CountLineFeeds(FUtf8Buffer.get(), At) + 1,
                 xmlEncodingName(FEncoding, FCodePage)};
  }
  // Decoding again may give less text than before; the position must stay inside it.
  FUtf8CurrentIdx = std::min(FUtf8CurrentIdx, FUtf8LastIdx);
}

bool TXmlParser::LoadNextChunk() {
  // The latest chunk is decoded for good once the next one comes or the source ends.
  ReportReplacedBytes();
  const size_t Held = FRawLastIdx - FRawDecodedIdx;
  if (FSourceDone && Held == 0) return false;
  char* Raw = FRawBuffer.get();
  std::memmove(Raw, Raw + FRawDecodedIdx, Held);
  const int32_t Count = FSourceDone ? 0 : ReadSource(Raw + Held, FChunkSize);
  if (Count == 0 && Held == 0) {
    // Nothing moved and nothing was read: the latest chunk stays as it was.
    return false;
  }
  FRawFirstIdx = 0;
  FRawLastIdx = Held + static_cast<size_t>(Count);
  FUtf8FirstIdx = FUtf8LastIdx;
  FChunkStartCR = FLastChar0D;
  DecodeLatestChunk();
  return true;
}

void TXmlParser::Refill() {
  // A chunk may decode to nothing (an LF after a CR, a held-back unit, an encoding without a
  // decoder), so loading goes on until there is text or the source is exhausted.
  while (FUtf8CurrentIdx >= FUtf8LastIdx) {
    if (!LoadNextChunk()) {
      FEndOfStream = true;
      FReadEnd = 0;
      return;
    }
  }
}

int32_t TXmlParser::ClampedAvailable() const {
  return static_cast<int32_t>(std::min<size_t>(FUtf8LastIdx - FUtf8CurrentIdx, INT32_MAX));
}

char TXmlParser::NextCharSlow() {
  // A loop that steps over the last byte finds the end at once; a caller that steps back to
  // look at that byte again still gets it. Only where no byte is left does the end read as 0.
  if (MakeDataAvailable() == 0) return 0;
  return FUtf8Buffer.get()[FUtf8CurrentIdx++];
}

void TXmlParser::Flush() {
  // Called at every element: with no earlier chunk held there is nothing to discard.
  if (FUtf8FirstIdx == 0 || FUtf8CurrentIdx <= FUtf8FirstIdx) return;
  char* Buffer = FUtf8Buffer.get();
  FBaseLineNumber += CountLineFeeds(Buffer, FUtf8FirstIdx);
  ForgetLineCount();
  FUtf8BasePosition += static_cast<int64_t>(FUtf8FirstIdx);
  const size_t Kept = FUtf8LastIdx - FUtf8FirstIdx;
  std::memmove(Buffer, Buffer + FUtf8FirstIdx, Kept);
  FUtf8CurrentIdx -= FUtf8FirstIdx;
  if (FReplaced.Count > 0) FReplaced.Utf8Idx -= FUtf8FirstIdx;  // it lies in the latest chunk
  FUtf8FirstIdx = 0;
  SetUtf8LastIdx(Kept);
}

int64_t TXmlParser::LineNumber() const {
  const char* Buffer = FUtf8Buffer.get();
  if (!Buffer) return FBaseLineNumber;
  if (FUtf8CurrentIdx < FCountedIdx) {
    FCountedIdx = 0;
    FCountedLineFeeds = 0;
  }
  FCountedLineFeeds += CountLineFeeds(Buffer + FCountedIdx, FUtf8CurrentIdx - FCountedIdx);
  FCountedIdx = FUtf8CurrentIdx;
  return FBaseLineNumber + FCountedLineFeeds;
}

bool TXmlParser::CheckString(std::string_view S) {
  MakeDataAvailable();
  const size_t Remembered = FUtf8CurrentIdx;
  for (const char Expected : S) {
    if (FEndOfStream) return false;
    if (AsciiLower(Expected) != AsciiLower(FUtf8Buffer.get()[FUtf8CurrentIdx])) {
      FUtf8CurrentIdx = Remembered;
      return false;
    }
    ++FUtf8CurrentIdx;
    AfterStep();
  }
  return true;
}

std::string_view TXmlParser::ReadStringUntilView(std::string_view Terminator) {
  if (Terminator.empty()) return {};
  const size_t Start = FUtf8CurrentIdx;
  MakeDataAvailable();
  while (!FEndOfStream) {
    const char* Buffer = FUtf8Buffer.get();
    const void* Hit =
        std::memchr(Buffer + FUtf8CurrentIdx, Terminator[0], FUtf8LastIdx - FUtf8CurrentIdx);
    if (!Hit) {
      FUtf8CurrentIdx = FUtf8LastIdx;
      Refill();
      continue;
    }
    FUtf8CurrentIdx = static_cast<size_t>(static_cast<const char*>(Hit) - Buffer);
    if (CheckString(Terminator)) return View(Start, FUtf8CurrentIdx - Terminator.size());
    // A check that ran into the end leaves the position there: no terminator can follow.
    if (FEndOfStream) break;
    ++FUtf8CurrentIdx;
    AfterStep();
  }
  PostPrematureEnd(Position());
  return {};
}

std::string_view TXmlParser::ReadStringUntilCharSlow(char AChar) {
  const size_t Start = FUtf8CurrentIdx;
  MakeDataAvailable();
  while (!FEndOfStream) {
    const char* Buffer = FUtf8Buffer.get();
    const void* Hit = std::memchr(Buffer + FUtf8CurrentIdx, AChar, FUtf8LastIdx - FUtf8CurrentIdx);
    if (Hit) {
      const auto Found = static_cast<size_t>(static_cast<const char*>(Hit) - Buffer);
      FUtf8CurrentIdx = Found + 1;
      // Stepping past the last byte of the text finds the end at once, as every step does.
      AfterStep();
      return View(Start, Found);
    }
    FUtf8CurrentIdx = FUtf8LastIdx;
    Refill();
  }
  // The rest of the text is the result, and consumed.
  FUtf8CurrentIdx = FUtf8LastIdx;
  return View(Start, FUtf8LastIdx);
}

char TXmlParser::NextCharSkipBlanksSlow(Utf8String& Blanks) {
  MakeDataAvailable();
  while (!FEndOfStream) {
    const char C = FUtf8Buffer.get()[FUtf8CurrentIdx++];
    AfterStep();
    if (!IsBlank(C)) return C;
    Blanks.push_back(C);
  }
  return 0;
}

std::string_view TXmlParser::ReadStringUntilStopSlow(const TStopBytes& AStops) {
  const size_t Start = FUtf8CurrentIdx;
  MakeDataAvailable();
  while (!FEndOfStream) {
    const auto* Buffer = reinterpret_cast<const unsigned char*>(FUtf8Buffer.get());
    size_t I = FUtf8CurrentIdx;
    const size_t End = FUtf8LastIdx;
    while (I < End && !AStops[Buffer[I]]) ++I;
    FUtf8CurrentIdx = I;
    if (I < End) return View(Start, I);
    Refill();
  }
  return View(Start, FUtf8CurrentIdx);
}

TElementType TXmlParser::ReadOpenTag() {
  const char C = NextChar();
  if (FEndOfStream) return xeError;
  switch (C) {
    case '!':
      return ReadDeclarationKind();
    case '/':
      return xeEndTag;
    case '?':
      return ReadInstructionKind();
    default:
      MoveBack();  // the byte is the first of the element's name
      return xeElement;
  }
}

TElementType TXmlParser::ReadDeclarationKind() {
  const char D = AsciiLower(NextChar());
  switch (D) {
    case '-':
      return CheckString("-") ? xeComment : xeError;
    case '[':
      return CheckString("cdata[") ? xeCData : xeError;
    case 'a':
      return CheckString("ttlist") ? xeDtdAttList : xeError;
    case 'd':
      return CheckString("octype") ? xeDocType : xeError;
    case 'e':
      if (CheckString("lement")) return xeDtdElement;
      return CheckString("ntity") ? xeDtdEntity : xeError;
    case 'n':
      return CheckString("otation") ? xeDtdNotation : xeError;
    default: {
      // At the end of the stream there is no character to name. Appended piece by piece:
      // GCC 12 at -O3 reports a false overlap (-Wrestrict) on "literal" + std::string.
      Utf8String Message = "illegal tag (\"";
      if (D) Message += D;
      Message.append("\") at pos ").append(std::to_string(Position()));
      Post(wsFail, Message);
      return xeError;
    }
  }
}

TElementType TXmlParser::ReadInstructionKind() {
  // "<?XML" and "<?xmlfoo" are declarations too.
  if (CheckString("xml")) return CheckString("-stylesheet") ? xeStylesheet : xeDeclaration;
  return xeInstruction;
}

void TXmlParser::SetCodePage(int32_t Value) {
  FCodePage = Value;
  if (FEndOfStream) return;  // no text is left to decode
  const TDecoder Decoder = DecoderFor(FEncoding, FCodePage);
  if (Decoder == FChunkDecoder) return;  // decoding again would give the same text
  size_t RawIdx;
  size_t Utf8Idx;
  bool LastWasCR;
  FindRawPosition(RawIdx, Utf8Idx, LastWasCR);
  // The text before the position was read in the old decoding and stays; the rest of the chunk
  // becomes a chunk of its own in the new one, and what the old decoding replaced there counts
  // no more.
  if (FReplaced.Count > 0 && FReplaced.Utf8Idx < Utf8Idx)
    ReportReplacedBytes();
  else
    FReplaced.Count = 0;
  FRawFirstIdx = RawIdx;
  FUtf8FirstIdx = Utf8Idx;
  FChunkStartCR = LastWasCR;
  DecodeChunk(Decoder);
}

void TXmlParser::FindRawPosition(size_t& ARawIdx, size_t& AUtf8Idx, bool& ALastWasCR) const {
  size_t Raw = FRawFirstIdx;
  size_t Utf8 = FUtf8FirstIdx;
  bool LastWasCR = FChunkStartCR;
  const char* Source = FRawBuffer.get();
  char Scratch[16];  // one character's UTF-8
  const TCodec* Codec = FChunkDecoder.Codec;
  while (Codec && Utf8 < FUtf8CurrentIdx && Raw < FRawDecodedIdx) {
    // One character as the chunk's decoding took it (a UTF-16 pair, say, as one step).
    const size_t Step =
        Codec->CharLength(Source + Raw, FRawDecodedIdx - Raw, FChunkDecoder.CodePage);
    Utf8 += Codec->Decode(Source + Raw, Step, Scratch, FChunkDecoder.CodePage, LastWasCR, false)
                .Written;
    Raw += Step;
  }
  ARawIdx = Raw;
  AUtf8Idx = Utf8;
  ALastWasCR = LastWasCR;
}

void TXmlParser::ReportReplacedBytes() {
  if (FReplaced.Count == 0) return;
  const TReplacedBytes Replaced = std::exchange(FReplaced, TReplacedBytes{});
  Post(wsWarn, "invalid " + Replaced.Encoding + " at line " + std::to_string(Replaced.Line) + ": " +
                   std::to_string(Replaced.Count) +
                   (Replaced.Count == 1 ? " byte sequence" : " byte sequences") +
                   " replaced by U+FFFD");
}

void TXmlParser::PostPrematureEnd(int64_t APosition) {
  Post(wsWarn, "stream terminated prematurely at pos " + std::to_string(APosition));
}

}  // namespace xml
