// The document's operations on the binary form: each makes a codec for the one operation.
#include "xml/binary/BinaryXml.h"
#include "xml/document/Document.h"
#include "xml/model/Containers.h"

namespace xml {

void TXmlDocument::PrepareBinaryCodec(TBinaryXml& Codec) {
  Codec.SetDocument(*this, FRootNodes);
  if (BinaryMethod() != bmDefault) {
    DoDebugOut(this, wsWarn, "binary method not available (check compiler defines)");
  } else {
    Codec.SetOnEncode(nullptr);
    Codec.SetOnDecode(nullptr);
  }
}

void TXmlDocument::LoadBinaryForm(const std::function<void(TBinaryXml&)>& ALoad) {
  // Handed over by the text load, this is part of that load and of its summary.
  if (!FLoadingParser) FLastLoad = TXmlLoadSummary();
  struct TLoadEnd {
    bool& Flag;
    ~TLoadEnd() { Flag = false; }
  } LoadEnd{FLoadingBinary};
  FLoadingBinary = true;
  TBinaryXml Codec(this);
  PrepareBinaryCodec(Codec);
  const TNodePoolScope PoolScope(NodePool());
  ALoad(Codec);
}

void TXmlDocument::LoadFromBinaryStream(TStream& AStream) {
  LoadBinaryForm([&AStream](TBinaryXml& Codec) { Codec.LoadFromStream(AStream); });
  if (const TDeclaration* Declaration = this->Declaration()) {
    const Utf8String Name = Declaration->Encoding();
    FSettings.ExternalEncoding = xmlCharsetToStringEncoding(Name);
    FExternalCodePage = xmlCharsetToCodepage(Name, cCodepageUtf8);
  }
}

void TXmlDocument::LoadFromBinaryFile(const Utf8String& AFileName) {
  // Read before the load starts: a file that cannot be opened leaves the document and its last
  // load as they were.
  TFastMemStream Form(0);
  Form.LoadFromFile(AFileName);
  LoadBinaryForm([&Form](TBinaryXml& Codec) { Codec.LoadFromStream(Form); });
}

void TXmlDocument::SaveToBinaryFile(const Utf8String& AFileName) {
  TBinaryXml Codec(this);
  PrepareBinaryCodec(Codec);
  Codec.SaveToFile(AFileName);
}

void TXmlDocument::SaveToBinaryStream(TStream& Stream) {
  TBinaryXml Codec(this);
  PrepareBinaryCodec(Codec);
  Codec.SaveToStream(Stream);
}

}  // namespace xml
