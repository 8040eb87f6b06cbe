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

void TXmlDocument::LoadFromBinaryStream(TStream& AStream) {
  TBinaryXml Codec(this);
  PrepareBinaryCodec(Codec);
  const TNodePoolScope PoolScope(FNodePool.get());
  Codec.LoadFromStream(AStream);
  if (const TDeclaration* Declaration = this->Declaration()) {
    const Utf8String Name = Declaration->Encoding();
    FSettings.ExternalEncoding = xmlCharsetToStringEncoding(Name);
    FExternalCodePage = xmlCharsetToCodepage(Name, 65001);
  }
}

void TXmlDocument::LoadFromBinaryFile(const Utf8String& AFileName) {
  TBinaryXml Codec(this);
  PrepareBinaryCodec(Codec);
  const TNodePoolScope PoolScope(FNodePool.get());
  Codec.LoadFromFile(AFileName);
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
