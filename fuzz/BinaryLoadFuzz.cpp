// Fuzz target: loading the binary form of a document. Whatever the bytes, the load must not
// crash, hang, raise or read out of bounds, and must leave a tree that keeps every invariant
// (tests/support/TreeInvariants.h), can be written as markup, and survives a save and load of
// its own unchanged. The bytes are also read by a codec with a decoder, so that the coded
// header is read as well.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/TreeInvariants.h"
#include "xml/binary/BinaryXml.h"
#include "xml/document/XmlDocument.h"

namespace {

[[noreturn]] void Fault(const char* AWhat, const std::string& ADetail) {
  std::fprintf(stderr, "%s: %s\n", AWhat, ADetail.c_str());
  std::abort();
}

// Checks ADoc after a load and returns its markup.
std::string CheckedMarkup(const xml::TXmlDocument& ADoc) {
  const std::string TreeFault = xml::test::TreeFault(ADoc);
  if (!TreeFault.empty()) Fault("unsound tree", TreeFault);
  return const_cast<xml::TXmlDocument&>(ADoc).WriteToLocalString();
}

void LoadThroughTheDocument(const std::string& AData) {
  auto Doc = xml::TXmlDocument::Create();
  xml::TStringStream Input(AData);
  Doc->LoadFromBinaryStream(Input);
  const std::string Markup = CheckedMarkup(*Doc);

  xml::TStringStream Form;
  Doc->SaveToBinaryStream(Form);
  auto Again = xml::TXmlDocument::Create();
  Form.SetPosition(0);
  Again->LoadFromBinaryStream(Form);
  if (CheckedMarkup(*Again) != Markup) Fault("changed by a save and load", Markup);
}

void LoadWithADecoder(const std::string& AData) {
  auto Doc = xml::TXmlDocument::Create();
  xml::TBinaryXml Codec(Doc.get());
  Codec.SetDocument(*Doc, Doc->RootNodes());
  Codec.SetOnDecode([](xml::TStream& AIn, xml::TStream& AOut, int64_t) {
    std::string Bytes(static_cast<size_t>(AIn.Size()), '\0');
    AIn.ReadBuffer(Bytes.data(), AIn.Size());
    AOut.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    return xml::Utf8String("copy");
  });
  xml::TStringStream Input(AData);
  try {
    Codec.LoadFromStream(Input);
  } catch (const xml::Exception& E) {
    // The one error the format raises: a plain size of five groups.
    if (std::string(E.what()) != "invalid cardinal reader") Fault("raised", E.what());
  }
  CheckedMarkup(*Doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  LoadThroughTheDocument(Bytes);
  LoadWithADecoder(Bytes);
  return 0;
}
