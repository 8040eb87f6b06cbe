// Saving a document: its file form (byte-order mark and markup in the external encoding) to a
// stream or a file, and its markup as a string.
#include <string>

#include "xml/document/XmlDocument.h"
#include "xml/writing/XmlWriter.h"

namespace xml {
namespace {

// Converted bytes reach the destination in chunks of this size.
constexpr int32_t cWriterChunkSize = 256;

// The byte-order mark the file form of AEncoding starts with; false for an encoding that cannot
// be written. UTF-8 files go without mark, UTF-16 files always have one.
bool FileFormBom(TStringEncoding AEncoding, TBomInfo& ABom) {
  switch (AEncoding) {
    case seAnsi:
    case seUTF8:
      ABom = {{0, 0, 0, 0}, 0, AEncoding, false};
      return true;
    case seUTF16BE:
      ABom = {{0xFE, 0xFF, 0, 0}, 2, AEncoding, true};
      return true;
    case seUTF16LE:
      ABom = {{0xFF, 0xFE, 0, 0}, 2, AEncoding, true};
      return true;
    default:
      return false;
  }
}

Utf8String EncodingName(TStringEncoding AEncoding) {
  return AEncoding < cStringEncodingCharsets.size() ? Utf8String(cStringEncodingCharsets[AEncoding])
                                                    : "encoding " + std::to_string(AEncoding);
}

UnicodeString Utf8BytesToUnicode(TFastMemStream& S) {
  return xmlUtf8ToUtf16(
      std::string_view(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size())));
}

}  // namespace

void TXmlDocument::SaveToFile(const Utf8String& AFileName) {
  TBomInfo Bom;
  if (!FileFormBom(FExternalEncoding, Bom)) {
    // Checked before the file is opened: creating it would empty what was there.
    DoDebugOut(this, wsFail, "unsupported encoding (" + EncodingName(FExternalEncoding) + ")");
    return;
  }
  // The target is emptied only once the whole form exists, so that an error while nodes are
  // written cannot leave a half-written file where a good one stood.
  TFastMemStream Form(64 * 1024);
  SaveToStream(Form);
  TFileStream File(AFileName, fmCreate);
  Form.SaveToStream(File);
}

void TXmlDocument::SaveToStream(TStream& Stream) {
  TBomInfo Bom;
  if (!FileFormBom(FExternalEncoding, Bom)) {
    DoDebugOut(this, wsFail, "unsupported encoding (" + EncodingName(FExternalEncoding) + ")");
    return;
  }
  TXmlWriter Writer(this, Stream, cWriterChunkSize);
  FExternalBomInfo = Bom;
  if (Bom.HasBOM) {
    Writer.SetEncoding(seUTF8);  // the mark's bytes pass unchanged
    Writer.Write(Bom.BOM.data(), Bom.Len);
  }
  Writer.SetEncoding(FExternalEncoding);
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
  WriteRootNodes(S);
  return S.DataString();
}

UnicodeString TXmlDocument::WriteToLocalUnicodeString() {
  return xmlUtf8ToUtf16(WriteToLocalString());
}

void TXmlDocument::WriteRootNodes(TStream& S) {
  ReportProgress(0);
  for (int32_t I = 0; I < FRootNodes.Count(); ++I) {
    const TXmlNode* Node = FRootNodes.Items(I);
    if (I == 0 && Node->ElementType() == xeDeclaration)
      DoDebugOut(this, wsInfo,
                 "writing declaration with encoding \"" +
                     static_cast<const TDeclaration*>(Node)->Encoding() + "\" and codepage " +
                     std::to_string(FExternalCodePage));
    Node->WriteStream(S);
  }
  ReportProgress(S.Size());
}

}  // namespace xml
