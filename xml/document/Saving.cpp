// Saving a document: its file form (byte-order mark and markup in the external encoding) to a
// stream or a file, and its markup as a string.
#include <string>

#include "xml/document/Document.h"
#include "xml/io/ByteSink.h"
#include "xml/io/FileReplace.h"
#include "xml/model/Containers.h"
#include "xml/writing/XmlWriter.h"

namespace xml {
namespace {

// Converted bytes reach the destination in chunks of this size.
constexpr int32_t cWriterChunkSize = 256;

UnicodeString Utf8BytesToUnicode(TFastMemStream& S) {
  return xmlUtf8ToUtf16(
      std::string_view(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size())));
}

}  // namespace

bool TXmlDocument::FileFormBomOrReport(TBomInfo& ABom) {
  const TEncodingInfo* Row = xmlFindEncoding(ExternalEncoding());
  const TCodec* Codec = xmlCodecFor(ExternalEncoding(), FExternalCodePage);
  if (!Row || !Codec || !Codec->Encode) {
    DoDebugOut(
        this, wsFail,
        "unsupported encoding (" + xmlEncodingName(ExternalEncoding(), FExternalCodePage) + ")");
    return false;
  }
  ABom = Row->FileBom();
  return true;
}

void TXmlDocument::SaveToFile(const Utf8String& AFileName) {
  TBomInfo Bom;
  // Checked before the file is touched: an empty file must not take the place of a good one.
  if (!FileFormBomOrReport(Bom)) return;
  // The form goes to a new file beside the target as it is written, and takes the target's
  // place only when complete: neither an error while nodes are written nor a full disk leaves a
  // half-written file where a good one stood, and no output is held whole in memory.
  TFileReplacement File(AFileName);
  SaveToStream(File);
  File.Commit();
}

void TXmlDocument::SaveToStream(TStream& Stream) {
  TBomInfo Bom;
  if (!FileFormBomOrReport(Bom)) return;
  TXmlWriter Writer(this, Stream, cWriterChunkSize);
  FExternalBomInfo = Bom;
  if (Bom.HasBOM) {
    Writer.SetEncoding(seUTF8);  // the mark's bytes pass unchanged
    Writer.Write(Bom.BOM.data(), Bom.Len);
  }
  Writer.SetEncoding(ExternalEncoding());
  Writer.SetCodePage(FExternalCodePage);
  WriteRootNodes(Writer);
  // Delivered here rather than by the destructor, which would have to swallow a failure of the
  // last chunk and so report a short file as saved.
  Writer.Flush();
}

UnicodeString TXmlDocument::WriteToString() {
  TFastMemStream S(4096);
  SaveToStream(S);
  return Utf8BytesToUnicode(S);
}

Utf8String TXmlDocument::WriteToLocalString() {
  TStringStream S;
  TStreamSink Sink(S);
  WriteRootNodes(Sink);
  return S.DataString();
}

UnicodeString TXmlDocument::WriteToLocalUnicodeString() {
  return xmlUtf8ToUtf16(WriteToLocalString());
}

void TXmlDocument::WriteRootNodes(TByteSink& ASink) {
  ReportProgress(0);
  for (int32_t I = 0; I < FRootNodes.Count(); ++I) {
    const TXmlNode* Node = FRootNodes.Items(I);
    if (I == 0 && Node->ElementType() == xeDeclaration)
      DoDebugOut(this, wsInfo,
                 "writing declaration with encoding \"" +
                     static_cast<const TDeclaration*>(Node)->Encoding() + "\" and codepage " +
                     std::to_string(FExternalCodePage));
    Node->WriteTo(ASink);
  }
  ReportProgress(ASink.Position());
}

}  // namespace xml
