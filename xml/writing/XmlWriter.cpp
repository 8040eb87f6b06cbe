#include "xml/writing/XmlWriter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <new>
#include <string>

namespace xml {
namespace {

Utf8String CharsetName(TStringEncoding AEncoding) {
  return AEncoding < cStringEncodingCharsets.size() ? Utf8String(cStringEncodingCharsets[AEncoding])
                                                    : "encoding " + std::to_string(AEncoding);
}

}  // namespace

TXmlWriter::TXmlWriter(TDebugComponent* AOwner, TStream& ASource, int32_t AChunkSize)
    : TBufferWriter(ASource, AChunkSize), FOwner(AOwner) {}

// The conversion buffer goes with the members; the buffered writer's destructor then delivers
// the last partial chunk.
TXmlWriter::~TXmlWriter() = default;

int32_t TXmlWriter::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  const auto* Text = static_cast<const char*>(Buffer);
  const auto Length = static_cast<size_t>(Count);
  switch (FEncoding) {
    case seAnsi: {
      // The parser reads seAnsi with code page 0 or 65001 as UTF-8; writing it back through a
      // single-byte conversion would turn every non-ASCII character into '?'.
      if (FCodePage == 0 || FCodePage == 65001) return PassOnUtf8(Text, Count);
      AllocRawBuffer(Length);
      char* Bytes = reinterpret_cast<char*>(FRawBuffer.get());
      bool DefaultUsed = false;
      const int32_t Written = xmlUtf8ToCodepageBuffer(Text, Bytes, FCodePage, DefaultUsed, Count);
      PassOn(Bytes, static_cast<size_t>(Written));
      if (DefaultUsed) DoDebugOut(this, wsWarn, "default char used for codepage substitution");
      return Written;
    }
    case seUTF8:
      return PassOnUtf8(Text, Count);
    case seUTF16BE:
    case seUTF16LE: {
      AllocRawBuffer(2 * Length);  // at most one unit per input byte
      char16_t* Units = FRawBuffer.get();
      const auto UnitCount = static_cast<size_t>(xmlUtf8ToUtf16Buffer(Text, Units, Count));
      const std::endian Wanted = FEncoding == seUTF16BE ? std::endian::big : std::endian::little;
      if (Wanted != std::endian::native)
        for (size_t I = 0; I < UnitCount; ++I)
          Units[I] = static_cast<char16_t>((Units[I] >> 8) | (Units[I] << 8));
      const size_t ByteCount = 2 * UnitCount;
      PassOn(reinterpret_cast<const char*>(Units), ByteCount);
      return static_cast<int32_t>(std::min<size_t>(ByteCount, INT32_MAX));
    }
    default:
      // The UTF-32, UCS-4 and EBCDIC families are recognised when reading but never written.
      DoDebugOut(this, wsFail, "unsupported encoding (" + CharsetName(FEncoding) + ")");
      return 0;
  }
}

void TXmlWriter::AllocRawBuffer(size_t Size) {
  if (FRawBufferSize >= Size) return;
  // Whole units, so a byte count of any parity fits.
  const size_t Units = Size / 2 + 1;
  FRawBuffer = std::make_unique_for_overwrite<char16_t[]>(Units);
  FRawBufferSize = Units * 2;
}

bool TXmlWriter::ReportsPerWrite() const {
  switch (FEncoding) {
    case seUTF8:
    case seUTF16BE:
    case seUTF16LE:
      return false;
    case seAnsi:
      return !(FCodePage == 0 || FCodePage == 65001);
    default:
      return true;
  }
}

int32_t TXmlWriter::Seek(int32_t /*Offset*/, uint16_t /*Origin*/) {
  return static_cast<int32_t>(std::min<int64_t>(FAccepted, INT32_MAX));
}

void TXmlWriter::PassOn(const char* Bytes, size_t Count) {
  FAccepted += static_cast<int64_t>(Count);
  while (Count > 0) {
    const auto Piece = static_cast<int32_t>(std::min<size_t>(Count, INT32_MAX));
    TBufferWriter::Write(Bytes, Piece);
    Bytes += Piece;
    Count -= static_cast<size_t>(Piece);
  }
}

void TXmlWriter::DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage) {
  if (FOwner) FOwner->DoDebugOut(Sender, WarnStyle, AMessage);
}

}  // namespace xml
