#include "xml/writing/MarkupWriter.h"

#include <climits>
#include <cstring>
#include <typeinfo>

#include "xml/debug/Errors.h"
#include "xml/document/XmlDocument.h"
#include "xml/text/Streams.h"
#include "xml/writing/XmlWriter.h"

namespace xml {
namespace {

bool IsContinuation(uint8_t Byte) {
  return (Byte & 0xC0) == 0x80;
}

// Whether AText ends with a whole UTF-8 sequence. Text that does not (a cut-off or stray byte, as
// a value set from arbitrary bytes may hold) must end its piece: a converter that meets a broken
// sequence takes the bytes after it into the sequence and drops them, which would swallow the
// quote or bracket that follows the text.
bool EndsOnCharacterBoundary(std::string_view AText) {
  if (AText.empty() || static_cast<uint8_t>(AText.back()) < 0x80) return true;
  size_t Start = AText.size() - 1;
  for (int Back = 0; Start > 0 && Back < 3 && IsContinuation(static_cast<uint8_t>(AText[Start]));
       ++Back)
    --Start;
  const auto Tail = static_cast<int32_t>(AText.size() - Start);
  return static_cast<uint8_t>(AText[Start]) >= 0xC0 && Tail >= 2 &&
         xmlUtf8SequenceLength(AText.data() + Start, Tail) == Tail;
}

// Gathered markup goes out once it reaches this size, on streams that take batches.
constexpr size_t cBatchBytes = 16 * 1024;

// Whether what S makes of a Write call may depend on where the call begins and ends: true for
// every stream but those known to treat the calls alike.
bool NeedsOneItemPerWrite(TStream& S) {
  if (const auto* Writer = dynamic_cast<const TXmlWriter*>(&S)) return Writer->ReportsPerWrite();
  return typeid(S) != typeid(TFastMemStream) && typeid(S) != typeid(TStringStream);
}

}  // namespace

TMarkupWriter::TMarkupWriter(TStream& S, const TXmlDocument& ADocument)
    : FStream(S), FDocument(ADocument), FOneItemPerWrite(NeedsOneItemPerWrite(S)) {}

bool TMarkupWriter::Readable() const {
  return FDocument.XmlFormat() == xfReadable;
}

void TMarkupWriter::AddIndent(int32_t Depth) {
  if (!Readable()) return;
  const Utf8String& Unit = FDocument.IndentString();
  for (int32_t I = 0; I < Depth; ++I) FPiece.append(Unit);
}

void TMarkupWriter::AddEndOfLine() {
  if (Readable()) AddEolString();
}

void TMarkupWriter::AddEolString() {
  switch (FDocument.EolStyle()) {
    case esCRLF:
      FPiece.append("\r\n", 2);
      break;
    case esCR:
      FPiece.push_back('\r');
      break;
    default:
      FPiece.push_back('\n');
  }
}

void TMarkupWriter::AddItem(std::string_view AText, bool ApplyEol) {
  if (FPieceHasItem && (FOneItemPerWrite || FPiece.size() >= cBatchBytes)) Send();
  const TEolStyle Style = FDocument.EolStyle();
  if (ApplyEol && Style != esLF)
    AppendWithEol(AText, Style);
  else
    FPiece.append(AText);
  FPieceHasItem = true;
  if (!EndsOnCharacterBoundary(AText)) Send();
}

void TMarkupWriter::AppendWithEol(std::string_view AText, TEolStyle AStyle) {
  const std::string_view LineEnd = AStyle == esCRLF ? std::string_view("\r\n", 2) : "\r";
  while (!AText.empty()) {
    const void* Found = std::memchr(AText.data(), '\n', AText.size());
    if (!Found) {
      FPiece.append(AText);
      return;
    }
    const auto Before = static_cast<size_t>(static_cast<const char*>(Found) - AText.data());
    FPiece.append(AText.data(), Before);
    FPiece.append(LineEnd);
    AText.remove_prefix(Before + 1);
  }
}

void TMarkupWriter::WriteNode(const TXmlNode& Node, int32_t Depth) {
  Node.WriteMarkup(*this, Depth);
}

void TMarkupWriter::Progress(const TXmlNode& Node) {
  if (!FDocument.OnProgress()) return;
  Send();
  Node.DoProgress(FStream.Position());
}

TStream& TMarkupWriter::Stream() {
  Send();
  return FStream;
}

void TMarkupWriter::Send() {
  if (FPiece.empty()) return;
  if (FPiece.size() > static_cast<size_t>(INT32_MAX)) throw EWriteError("Stream write error");
  // Plain Write, and its result ignored: the encoding writer answers with the number of bytes it
  // converted, which differs from the count it was given for every target but UTF-8.
  FStream.Write(FPiece.data(), static_cast<int32_t>(FPiece.size()));
  FPiece.clear();
  FPieceHasItem = false;
}

}  // namespace xml
