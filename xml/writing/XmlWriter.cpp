#include "xml/writing/XmlWriter.h"

#include <climits>

namespace xml {

TXmlWriter::TXmlWriter(TDebugComponent* AOwner, TStream& ASource, int32_t AChunkSize)
    : FOwner(AOwner), FChunks(ASource, AChunkSize), FCodec(xmlCodecFor(FEncoding, FCodePage)) {}

void TXmlWriter::SetEncoding(TStringEncoding AValue) {
  FEncoding = AValue;
  FCodec = xmlCodecFor(FEncoding, FCodePage);
}

void TXmlWriter::SetCodePage(int32_t AValue) {
  FCodePage = AValue;
  FCodec = xmlCodecFor(FEncoding, FCodePage);
}

int32_t TXmlWriter::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  if (!FCodec || !FCodec->Encode) {
    // The UTF-32, UCS-4 and EBCDIC families are recognised when reading but never written, and
    // a multi-byte code page only where the platform converts it.
    DoDebugOut(this, wsFail,
               "unsupported encoding (" + xmlEncodingName(FEncoding, FCodePage) + ")");
    return 0;
  }
  bool DefaultUsed = false;
  std::string_view Bytes =
      FCodec->Encode(std::string_view(static_cast<const char*>(Buffer), static_cast<size_t>(Count)),
                     FCodePage, FRoom, DefaultUsed);
  FAccepted += static_cast<int64_t>(Bytes.size());
  const auto Converted = static_cast<int32_t>(std::min<size_t>(Bytes.size(), INT32_MAX));
  // A piece may grow past one int32 count (UTF-16 doubles it): it goes on in several writes.
  while (!Bytes.empty()) {
    const auto Piece = static_cast<int32_t>(std::min<size_t>(Bytes.size(), INT32_MAX));
    FChunks.WriteThrough(Bytes.data(), Piece);
    Bytes.remove_prefix(static_cast<size_t>(Piece));
  }
  if (DefaultUsed) DoDebugOut(this, wsWarn, "default char used for codepage substitution");
  return Converted;
}

bool TXmlWriter::CallBoundariesMatter() const {
  return !FCodec || !FCodec->Encode || FCodec->Substitutes;
}

void TXmlWriter::DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage) {
  if (FOwner) FOwner->DoDebugOut(Sender, WarnStyle, AMessage);
}

}  // namespace xml
