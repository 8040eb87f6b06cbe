// Loading a document from a file, a stream or a text. Loading is where a document learns its
// file encoding: whatever the external-encoding settings said before, a text load replaces them
// with what the parser found out about the source.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "xml/document/Document.h"
#include "xml/reading/DocumentParser.h"
#include "xml/reading/XmlParser.h"

namespace xml {

namespace {

// How many bytes the parser asks of its source at a time: the smallest chunk it reads.
constexpr int32_t cLoadChunkSize = TXmlParser::cMinChunkSize;

// A read-only stream over bytes that outlive it: a text is loaded without a copy of it.
class TTextReadStream : public TStream {
 public:
  explicit TTextReadStream(const Utf8String& AText) : FText(AText) {}
  const char* ClassName() const override { return "TTextReadStream"; }

  int32_t Read(void* Buffer, int32_t Count) override {
    if (Count <= 0 || FPosition >= Size()) return 0;
    const int32_t Moved = std::min(Count, Size() - FPosition);
    std::memcpy(Buffer, FText.data() + FPosition, static_cast<size_t>(Moved));
    FPosition += Moved;
    return Moved;
  }
  int32_t Write(const void* /*Buffer*/, int32_t /*Count*/) override { return 0; }
  int32_t Seek(int32_t Offset, uint16_t Origin) override {
    int64_t Target = Offset;
    if (Origin == soFromCurrent) Target += FPosition;
    if (Origin == soFromEnd) Target += Size();
    FPosition = static_cast<int32_t>(std::clamp<int64_t>(Target, 0, Size()));
    return FPosition;
  }
  int32_t Size() override {
    return static_cast<int32_t>(std::min<size_t>(FText.size(), INT32_MAX));
  }

 private:
  const Utf8String& FText;
  int32_t FPosition = 0;
};

}  // namespace

void TXmlDocument::LoadFromFile(const Utf8String& AFileName) {
  // Read through the file stream chunk by chunk, never as a whole.
  TFileStream Source(AFileName, fmOpenReadShareDenyWrite);
  LoadFromStream(Source);
}

void TXmlDocument::ReadFromString(const Utf8String& AValue) {
  TTextReadStream Source(AValue);
  LoadFromStream(Source);
}

int64_t TXmlDocument::LoadFromURL(const Utf8String& /*URL*/) {
  DoDebugOut(this, wsFail, "not implemented (needs WININET)");
  return 0;
}

TXmlNode* TXmlDocument::ParseSubstituteContentFromNode(TXmlNode* ANode,
                                                       const Utf8String& ASubstitute) {
  if (!ANode || !ANode->Parent()) return nullptr;
  TXmlNode* Parent = ANode->Parent();
  Parent->NodeRemove(ANode);

  const TNodePoolScope PoolScope(NodePool());
  TStringStream Source(ASubstitute);
  TXmlParser P(this, Source, cLoadChunkSize);
  FAbortParsing = false;
  // A fragment is UTF-8 and has no byte-order mark to look for.
  P.DecodeLatestChunk();
  TXmlNode* First = TDocumentParser(*this).ParseFragment(P, *Parent);
  P.ReportReplacedBytes();
  return First;
}

void TXmlDocument::DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage) {
  if (FLoadingParser || FLoadingBinary) {
    ++FLastLoad.Counts[WarnStyle];
    TXmlLoadMessage* First = WarnStyle == wsFail   ? &FLastLoad.FirstFailure
                             : WarnStyle == wsWarn ? &FLastLoad.FirstWarning
                                                   : nullptr;
    // The place is asked for only where it is kept: counting lines costs a scan.
    if (First && !First->Present) {
      if (FLoadingBinary)
        *First = {true, AMessage, 0, 0};
      else
        *First = {true, AMessage, FLoadingParser->LineNumber() + 1, FLoadingParser->Position()};
      if (!FLastLoad.FirstProblem.Present) FLastLoad.FirstProblem = *First;
    }
  }
  TNodeContext::DoDebugOut(Sender, WarnStyle, AMessage);
}

void TXmlDocument::LoadFromStream(TStream& AStream) {
  RefuseWhileLoading();
  FRootNodes.Clear();
  FSymbolTable->Clear();
  FLastLoad = TXmlLoadSummary();
  const TNodePoolScope PoolScope(NodePool());
  const int32_t Start = AStream.Position();
  try {
    TXmlParser P(this, AStream, cLoadChunkSize);
    // Every message from here to the end of the load is counted, however the load ends.
    FLoadingParser = &P;
    struct TLoadEnd {
      const TXmlParser*& Slot;
      ~TLoadEnd() { Slot = nullptr; }
    } LoadEnd{FLoadingParser};
    if (P.IsBinaryXml()) {
      // The binary form is read from where the signature was found, in a copy of its own.
      const int32_t Size = std::max(AStream.Size() - Start, 0);
      TFastMemStream Form(Size);
      Form.SetSize(Size);
      AStream.SetPosition(Start);
      AStream.ReadBuffer(Form.Memory(), Size);
      LoadFromBinaryStream(Form);
    } else {
      FAbortParsing = false;
      P.ReadBOM();
      FExternalBomInfo = P.BomInfo();  // known from here on, also when the parse fails
      TDocumentParser(*this).ParseDocument(P, FRootNodes);
      P.ReportReplacedBytes();  // of text a parse that stopped early still read
      FSettings.ExternalEncoding = P.Encoding();
      FExternalCodePage = P.CodePage();
      FExternalBomInfo = P.BomInfo();
    }
  } catch (...) {
    ReportProgress(AStream.Size());
    throw;
  }
  ReportProgress(AStream.Size());
}

}  // namespace xml
