#include "xml/writing/MarkupWriter.h"

#include <climits>
#include <cstring>
#include <vector>

#include "xml/debug/Errors.h"
#include "xml/encoding/Encodings.h"
#include "xml/model/Containers.h"

namespace xml {
namespace {

bool IsContinuation(uint8_t Byte) {
  return (Byte & 0xC0) == 0x80;
}

}  // namespace

// Whether AText ends with a whole UTF-8 sequence. Text that does not (a cut-off or stray byte, as
// a value set from arbitrary bytes may hold) must end its piece.
bool TMarkupWriter::EndsOnCharacterBoundary(std::string_view AText) {
  if (AText.empty() || static_cast<uint8_t>(AText.back()) < 0x80) return true;
  size_t Start = AText.size() - 1;
  for (int Back = 0; Start > 0 && Back < 3 && IsContinuation(static_cast<uint8_t>(AText[Start]));
       ++Back)
    --Start;
  const auto Tail = static_cast<int32_t>(AText.size() - Start);
  return static_cast<uint8_t>(AText[Start]) >= 0xC0 && Tail >= 2 &&
         xmlUtf8SequenceLength(AText.data() + Start, Tail) == Tail;
}

TMarkupWriter::TMarkupWriter(TByteSink& ASink, TNodeContext& AContext)
    : FSink(ASink),
      FContext(AContext),
      FSettings(AContext.Settings()),
      FSymbols(*AContext.SymbolTable()),
      FOneItemPerWrite(ASink.CallBoundariesMatter()) {}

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

// A container whose children are being written, and whether it is a plain element, whose layout
// the writer knows without asking the node.
struct TMarkupWriter::TOpenContainer {
  TMarkupFrame Frame;
  bool IsElement;
  // Whether Frame.Sub has been found out. It only matters to readable layout (it decides
  // indentation and line ends), so other layouts never look through the children for it.
  bool SubKnown;
};

void TMarkupWriter::WriteNode(const TXmlNode& Node, int32_t Depth) {
  const TElementType Kind = Node.ElementType();
  if (!IsContainerKind(Kind)) {
    Node.WriteMarkup(*this, Depth);
    return;
  }
  // The containers whose children are being written, innermost last.
  std::vector<TOpenContainer> Open;
  EnterContainer(Open, static_cast<const TContainerNode&>(Node), Kind, Depth);
  while (!Open.empty()) {
    TOpenContainer& Top = Open.back();
    if (Top.IsElement) SettleSub(Top);
    if (Top.Frame.Next >= Top.Frame.Node->FNodes.Count())
      CloseContainer(Open);
    else
      WriteNextChild(Open);
  }
}

bool TMarkupWriter::EnterContainer(std::vector<TOpenContainer>& AOpen,
                                   const TContainerNode& AContainer, TElementType AKind,
                                   int32_t ADepth) {
  // The entry is opened in place, so that the frame the opening fills in is not copied
  // afterwards.
  TOpenContainer& Entry = AOpen.emplace_back(
      TOpenContainer{{&AContainer, 0, ADepth, false}, AKind == xeElement, false});
  const bool HasContent = Entry.IsElement
                              ? OpenElement(static_cast<const TElement&>(AContainer), Entry.Frame)
                              : AContainer.WriteOpening(*this, Entry.Frame);
  if (!HasContent) AOpen.pop_back();
  return HasContent;
}

void TMarkupWriter::SettleSub(TOpenContainer& AEntry) {
  if (AEntry.SubKnown || !Readable()) return;
  AEntry.Frame.Sub = AEntry.Frame.Node->HasSubContainers();
  AEntry.SubKnown = true;
}

void TMarkupWriter::CloseContainer(std::vector<TOpenContainer>& AOpen) {
  const TOpenContainer Closed = AOpen.back();
  AOpen.pop_back();
  const TContainerNode& Node = *Closed.Frame.Node;
  if (Closed.IsElement)
    CloseElement(static_cast<const TElement&>(Node), Closed.Frame);
  else
    Node.WriteClosing(*this, Closed.Frame);
  // The closed container is a child of the next one out, and no text.
  if (!AOpen.empty() && !AOpen.back().IsElement)
    AOpen.back().Frame.Node->WriteAfterChild(*this, AOpen.back().Frame, Node);
}

void TMarkupWriter::WriteNextChild(std::vector<TOpenContainer>& AOpen) {
  TOpenContainer& Top = AOpen.back();
  const TContainerNode& Parent = *Top.Frame.Node;
  const int32_t Index = Top.Frame.Next++;
  const TXmlNode& Child = *Parent.FNodes.Items(Index);
  const TElementType ChildKind = Child.ElementType();
  const bool Written = Top.IsElement ? BeforeElementChild(static_cast<const TElement&>(Parent),
                                                          Top.Frame, Index, ChildKind)
                                     : Parent.WriteBeforeChild(*this, Top.Frame, Index, Child);
  if (!Written) return;
  if (IsContainerKind(ChildKind)) {
    // A child with content stays open; its closing comes back to this container.
    if (EnterContainer(AOpen, static_cast<const TContainerNode&>(Child), ChildKind,
                       Top.Frame.Depth + 1))
      return;
  } else {
    Child.WriteMarkup(*this, Top.Frame.Depth + 1);
  }
  // Entering the child may have moved the entries: Top is looked up again.
  TOpenContainer& Current = AOpen.back();
  if (Current.IsElement)
    AfterElementChild(Current.Frame, ChildKind);
  else
    Parent.WriteAfterChild(*this, Current.Frame, Child);
}

// --- elements ---

namespace {
constexpr int32_t cPrefetchChildren = 16;
}

bool TMarkupWriter::OpenElement(const TElement& E, TMarkupFrame& AFrame) {
  const TNodeList& Children = E.FNodes;
  // The children are about to be visited one after the other; asking for all of them now lets
  // their cache misses overlap instead of stalling the walk once per child.
  int32_t Ahead = 0;
  for (const TXmlNode* Child : Children) {
    if (++Ahead > cPrefetchChildren) break;
    __builtin_prefetch(Child);
  }
  const int32_t Depth = AFrame.Depth;
  const int32_t Direct = E.FDirectNodeCount;
  AddIndent(Depth);
  AddLayout('<');
  AddName(Symbol(E.NameID()));
  E.WriteAttributeList(*this, Direct, Depth + 1);
  if (Children.Count() <= Direct && E.NodeClosingStyle() == ncClose) {
    AddLayout(FSettings.DirectCloseTag);
    AddEndOfLine();
    Progress(E);
    return false;
  }
  AddLayout('>');
  AFrame.Next = Direct;
  return true;
}

void TMarkupWriter::CloseElement(const TElement& E, const TMarkupFrame& AFrame) {
  if (AFrame.Sub) AddIndent(AFrame.Depth);
  AddLayout("</");
  AddName(Symbol(E.NameID()));
  AddLayout('>');
  AddEndOfLine();
  Progress(E);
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
