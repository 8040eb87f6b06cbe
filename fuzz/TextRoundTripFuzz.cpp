// Fuzz target: loading markup and saving it again. The first byte picks the load settings, the
// second the layout and encoding of the save; the rest is the document. The target loads it,
// walks the whole tree, saves it, loads the save under the same settings in the saved layout and
// saves again. Whatever the bytes, nothing may crash, hang, raise or leak; and when the first
// load reported nothing above wsHint, the two saves must be byte for byte the same: a clean
// document survives a save and load unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "xml/document/XmlDocument.h"

namespace {

struct TLoadChoice {
  bool FixStructuralErrors;
  bool DropCommentsOnParse;
  xml::TXmlFormatType Layout;
};

struct TSaveChoice {
  xml::TXmlFormatType Layout;
  int Encoding;  // an index into cEncodings, or cCodePage1252
};

constexpr xml::TXmlFormatType cLayouts[] = {xml::xfCompact, xml::xfReadable, xml::xfPreserve,
                                            xml::xfPreserve};
// The Unicode encodings; the index past them stands for windows-1252.
constexpr xml::TStringEncoding cEncodings[] = {xml::seUTF8, xml::seUTF16LE, xml::seUTF16BE};
constexpr int cCodePage1252 = 3;

TLoadChoice LoadChoiceOf(uint8_t AByte) {
  return {(AByte & 1) != 0, (AByte & 2) != 0, cLayouts[(AByte >> 2) & 3]};
}

TSaveChoice SaveChoiceOf(uint8_t AByte) {
  return {cLayouts[AByte & 3], (AByte >> 2) & 3};
}

[[noreturn]] void Fault(const char* AWhat, const std::string& ADetail) {
  // The detail may be UTF-16: written as it is, NUL bytes included.
  std::fprintf(stderr, "%s:\n", AWhat);
  std::fwrite(ADetail.data(), 1, ADetail.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

std::unique_ptr<xml::TXmlDocument> Loaded(const std::string& ABytes, const TLoadChoice& AChoice) {
  auto Doc = xml::TXmlDocument::Create();
  Doc->SetFixStructuralErrors(AChoice.FixStructuralErrors);
  Doc->SetDropCommentsOnParse(AChoice.DropCommentsOnParse);
  Doc->SetXmlFormat(AChoice.Layout);
  xml::TStringStream Input(ABytes);
  Doc->LoadFromStream(Input);
  return Doc;
}

// Reads every name and value, and checks that each node's parent knows it.
void Walk(const xml::TXmlDocument& ADoc) {
  size_t Bytes = 0;
  for (xml::TXmlNode* Node = ADoc.FindFirst(); Node; Node = ADoc.FindNext(Node)) {
    Bytes += Node->Name().size() + Node->Value().size();
    if (Node->Parent() && Node->IndexInParent() < 0) Fault("a node its parent does not hold", "");
  }
  if (Bytes == SIZE_MAX) std::abort();  // keeps the reads from being optimised away
}

std::string Saved(xml::TXmlDocument& ADoc, const TSaveChoice& AChoice) {
  ADoc.SetXmlFormat(AChoice.Layout);
  if (AChoice.Encoding == cCodePage1252)
    ADoc.SetCharset("windows-1252");
  else
    ADoc.SetExternalEncoding(cEncodings[AChoice.Encoding]);
  xml::TStringStream Output;
  ADoc.SaveToStream(Output);
  return Output.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2) return 0;
  const TLoadChoice Load = LoadChoiceOf(Data[0]);
  const TSaveChoice Save = SaveChoiceOf(Data[1]);
  const std::string Bytes(reinterpret_cast<const char*>(Data) + 2, Size - 2);

  auto First = Loaded(Bytes, Load);
  Walk(*First);
  // A save may itself report a loss: a name the code page cannot hold is written with "?" in its
  // place (and reported), which no later load can undo.
  bool SaveReported = false;
  First->SetOnDebugOut(
      [&SaveReported](xml::TObject*, xml::TWarnStyle AStyle, const xml::Utf8String&) {
        SaveReported |= AStyle > xml::wsHint;
      });
  const std::string FirstSave = Saved(*First, Save);

  auto Second =
      Loaded(FirstSave, {Load.FixStructuralErrors, Load.DropCommentsOnParse, Save.Layout});
  Walk(*Second);
  const std::string SecondSave = Saved(*Second, Save);
  if (First->LastLoad().Clean() && !SaveReported && SecondSave != FirstSave)
    Fault("a clean document changed by a save and load",
          "first save:\n" + FirstSave + "\nsecond save:\n" + SecondSave);
  return 0;
}
