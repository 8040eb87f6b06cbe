#include "xml/writing/MarkupWriter.h"

#include <climits>
#include <cstring>
#include <vector>

#include "xml/debug/Errors.h"
#include "xml/model/Containers.h"
#include "xml/text/Encodings.h"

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

// Gathered markup goes out once it reaches this size, on sinks that take batches.
constexpr size_t cBatchBytes = 16 * 1024;

}  // namespace

TMarkupWriter::TMarkupWriter(TByteSink& ASink, TNodeContext& AContext)
    : FSink(ASink),
      FContext(AContext),
      FSettings(AContext.Settings()),
      FSymbols(*AContext.SymbolTable()),
      FOneItemPerWrite(ASink.CallBoundariesMatter()) {}

void TMarkupWriter::AddItem(std::string_view AText, bool ApplyEol) {
  if (FPieceHasItem && (FOneItemPerWrite || FLength >= cBatchBytes)) Send();
  const std::string_view LineEnd = xmlEolString(FSettings.EolStyle);
  if (ApplyEol && LineEnd != "\n")
    AppendWithEol(AText, LineEnd);
  else
    Append(AText.data(), AText.size());
  FPieceHasItem = true;
  if (!EndsOnCharacterBoundary(AText)) Send();
}

void TMarkupWriter::AppendWithEol(std::string_view AText, std::string_view LineEnd) {
  while (!AText.empty()) {
    const void* Found = std::memchr(AText.data(), '\n', AText.size());
    if (!Found) {
      Append(AText.data(), AText.size());
      return;
    }
    const auto Before = static_cast<size_t>(static_cast<const char*>(Found) - AText.data());
    Append(AText.data(), Before);
    Append(LineEnd.data(), LineEnd.size());
    AText.remove_prefix(Before + 1);
  }
}

void TMarkupWriter::WriteNode(const TXmlNode& Node, int32_t Depth) {
  const TContainerNode* Container = Node.AsContainer();
  if (!Container) {
    Node.WriteMarkup(*this, Depth);
    return;
  }
  // The containers whose children are being written, innermost last.
  std::vector<TMarkupFrame> Open;
  TMarkupFrame First{Container, 0, Depth, false};
  if (Container->WriteOpening(*this, First)) Open.push_back(First);
  while (!Open.empty()) {
    TMarkupFrame& Top = Open.back();
    const TContainerNode& Parent = *Top.Node;
    if (Top.Next >= Parent.NodeCount()) {
      const TMarkupFrame Closed = Top;
      Open.pop_back();
      Parent.WriteClosing(*this, Closed);
      if (!Open.empty()) Open.back().Node->WriteAfterChild(*this, Open.back(), Parent);
      continue;
    }
    const int32_t Index = Top.Next++;
    const TXmlNode& Child = *Parent.Nodes(Index);
    if (!Parent.WriteBeforeChild(*this, Top, Index, Child)) continue;
    if (const TContainerNode* Inner = Child.AsContainer()) {
      TMarkupFrame Frame{Inner, 0, Top.Depth + 1, false};
      if (Inner->WriteOpening(*this, Frame)) {
        Open.push_back(Frame);  // Top is not used past this point: the push may move it
        continue;
      }
    } else {
      Child.WriteMarkup(*this, Top.Depth + 1);
    }
    Parent.WriteAfterChild(*this, Top, Child);
  }
}

void TMarkupWriter::Progress(const TXmlNode& Node) {
  if (!FContext.HasProgressHandler()) return;
  Send();
  Node.DoProgress(FSink.Position());
}

void TMarkupWriter::Grow(size_t ACount) {
  // Doubling, from a size that holds a typical tag with its text.
  size_t Capacity = FCapacity > 0 ? FCapacity : 256;
  while (Capacity - FLength < ACount) Capacity *= 2;
  auto Buffer = std::make_unique_for_overwrite<char[]>(Capacity);
  if (FLength > 0) std::memcpy(Buffer.get(), FBuffer.get(), FLength);
  FBuffer = std::move(Buffer);
  FCapacity = Capacity;
}

void TMarkupWriter::Send() {
  if (FLength == 0) return;
  if (FLength > static_cast<size_t>(INT32_MAX)) throw EWriteError("Stream write error");
  FSink.Put(FBuffer.get(), static_cast<int32_t>(FLength));
  FLength = 0;
  FPieceHasItem = false;
}

}  // namespace xml
