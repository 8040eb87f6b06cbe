#pragma once
// The encoding writer: the sink a document is saved through. Node writers hand it UTF-8 markup
// piece by piece; it converts each piece with the codec of the document's external encoding
// (EncodingTable.h) and gathers the converted bytes into chunks for the real destination.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "xml/debug/Debug.h"
#include "xml/encoding/Encodings.h"
#include "xml/io/ByteSink.h"
#include "xml/io/Streams.h"

namespace xml {

class TXmlWriter : public TObject, public TByteSink {
 public:
  // AOwner receives the writer's messages and is not owned; ASource is the destination and must
  // outlive the writer. Encoding and code page start as seAnsi and 0 (which writes UTF-8); set
  // them before writing.
  TXmlWriter(TDebugComponent* AOwner, TStream& ASource, int32_t AChunkSize);
  TXmlWriter(const TXmlWriter&) = delete;
  TXmlWriter& operator=(const TXmlWriter&) = delete;
  const char* ClassName() const override { return "TXmlWriter"; }

  // Buffer holds Count bytes of UTF-8 that end on a character boundary. Returns the number of
  // converted bytes passed on (0 for an encoding that cannot be written, which is reported on
  // the debug channel at wsFail, once per call).
  int32_t Write(const void* Buffer, int32_t Count);
  void Put(const void* Bytes, int32_t Count) override { Write(Bytes, Count); }
  // A code page reports its substitutions, and an unwritable encoding its refusal, per call.
  bool CallBoundariesMatter() const override;
  // The converted bytes accepted so far, delivered or pending, so that progress reports of a
  // save advance with the output.
  int64_t Position() const override { return FAccepted; }
  int32_t Size() const { return static_cast<int32_t>(std::min<int64_t>(FAccepted, INT32_MAX)); }

  // May change between writes: a byte-order mark is written under seUTF8, the text after it
  // under the document's encoding.
  TStringEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TStringEncoding AValue);
  int32_t CodePage() const { return FCodePage; }
  void SetCodePage(int32_t AValue);

  TDebugComponent* Owner() const { return FOwner; }

  // The converted bytes go out in whole chunks; Flush delivers the rest and raises EWriteError
  // when the destination does not take it. Without Flush the destructor delivers what is
  // pending, but it cannot report a failure.
  void Flush() { FChunks.Flush(); }
  int32_t Pending() const { return FChunks.Pending(); }

 private:
  void DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage);

  TDebugComponent* FOwner;
  TBufferWriter FChunks;
  TStringEncoding FEncoding = seAnsi;
  int32_t FCodePage = 0;
  const TCodec* FCodec;  // of FEncoding with FCodePage
  TCodecBuffer FRoom;    // what the codec converts into
  int64_t FAccepted = 0;
};

}  // namespace xml
