#pragma once
// The encoding writer: the stream a document is saved through. Node writers hand it UTF-8 markup
// piece by piece; it converts each piece to the document's external encoding and gathers the
// converted bytes into chunks for the real destination.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "xml/debug/Debug.h"
#include "xml/text/Encodings.h"
#include "xml/text/Streams.h"

namespace xml {

class TXmlWriter : public TBufferWriter {
 public:
  // AOwner receives the writer's messages and is not owned; ASource is the destination and must
  // outlive the writer. Encoding and code page start as seAnsi and 0; set them before writing.
  TXmlWriter(TDebugComponent* AOwner, TStream& ASource, int32_t AChunkSize);
  ~TXmlWriter() override;
  const char* ClassName() const override { return "TXmlWriter"; }

  // Buffer holds Count bytes of UTF-8 that end on a character boundary. Returns the number of
  // converted bytes passed on, which differs from Count for every encoding but UTF-8; so write
  // into this stream with plain Write and never with WriteBuffer.
  int32_t Write(const void* Buffer, int32_t Count) override;

  // May change between writes: a byte-order mark is written under seUTF8, the text after it
  // under the document's encoding.
  TStringEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TStringEncoding AValue) { FEncoding = AValue; }
  int32_t CodePage() const { return FCodePage; }
  void SetCodePage(int32_t AValue) { FCodePage = AValue; }

  TDebugComponent* Owner() const { return FOwner; }
  // Whether the current encoding reports on the debug channel per Write call (a code-page
  // substitution, an unsupported encoding), so that where a call begins and ends shows.
  bool ReportsPerWrite() const;

  // The writer cannot move; its position and size are the number of converted bytes it has
  // accepted so far (delivered or pending), so that progress reports of a save advance with the
  // output instead of standing at 0. Every Seek answers that count.
  int32_t Seek(int32_t Offset, uint16_t Origin) override;
  int32_t Size() override { return Seek(0, soFromCurrent); }

 private:
  // Grows the conversion buffer to at least Size bytes; it never shrinks, so once the largest
  // piece has passed no write allocates.
  void AllocRawBuffer(size_t Size);
  // Passes converted bytes on; a piece larger than one int32 count goes in several calls.
  void PassOn(const char* Bytes, size_t Count);
  // UTF-8 goes on unconverted, without a detour through the conversion buffer.
  int32_t PassOnUtf8(const char* Text, int32_t Count) {
    FAccepted += Count;
    return TBufferWriter::Write(Text, Count);
  }
  void DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage);

  TDebugComponent* FOwner;
  std::unique_ptr<char16_t[]> FRawBuffer;  // char16_t for alignment; also holds code-page bytes
  size_t FRawBufferSize = 0;               // in bytes
  TStringEncoding FEncoding = seAnsi;
  int32_t FCodePage = 0;
  int64_t FAccepted = 0;  // converted bytes passed to the buffered writer
};

}  // namespace xml
