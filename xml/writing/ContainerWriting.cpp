// Markup of the container nodes: the attribute list of a tag, elements with their layout, the
// XML declaration and the style-sheet instruction.
#include <algorithm>
#include <vector>

#include "xml/model/Containers.h"
#include "xml/text/ByteSink.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

// --- the attribute list ---

void TContainerNode::WriteAttributeList(TStream& S, int32_t Count) const {
  TStreamSink Sink(S);
  TMarkupWriter W(Sink, Context());
  WriteAttributeList(W, Count, TreeDepth() + 1);
  W.Finish();
}

void TContainerNode::WriteAttributeList(TMarkupWriter& W, int32_t Count, int32_t ChildDepth) const {
  // Indices past the list hold nothing to write; stopping there also keeps a huge Count cheap.
  const int32_t Last = std::min(Count, FNodes.Count());
  const TXmlNode* Previous = nullptr;
  for (int32_t I = 0; I < Last; ++I) {
    const TXmlNode* Node = FNodes.Items(I);
    if (Node->AsAttribute()) {
      // White space kept from the source stands in for the separating space.
      if (!Previous || !Previous->AsCharData()) W.AddLayout(' ');
      W.WriteNode(*Node, ChildDepth);
    } else if (Node->AsCharData()) {
      W.WriteNode(*Node, ChildDepth);
    }
    Previous = Node;
  }
}

// --- elements ---

namespace {
constexpr int32_t cPrefetchChildren = 16;
}

struct TElement::TOpenElement {
  const TElement* Element;
  int32_t Next;  // index of the next child to write
  int32_t Depth;
  bool Sub;  // the element has container children: its text goes on lines of its own
};

void TElement::WriteMarkup(TMarkupWriter& W, int32_t Depth) const {
  std::vector<TOpenElement> Open;
  WriteStartTag(W, Depth, Open);
  while (!Open.empty()) {
    TOpenElement& Top = Open.back();
    const TElement& Element = *Top.Element;
    if (Top.Next >= Element.FNodes.Count()) {
      const int32_t ClosedDepth = Top.Depth;
      const bool ClosedSub = Top.Sub;
      Open.pop_back();
      Element.WriteEndTag(W, ClosedDepth, ClosedSub);
      continue;
    }
    const int32_t Index = Top.Next++;
    const int32_t ChildDepth = Top.Depth + 1;
    const bool Sub = Top.Sub;
    const TXmlNode& Child = *Element.FNodes.Items(Index);
    const bool IsText = Child.AsCharData() != nullptr;
    // The first child starts on the start tag's line when it is text, else on a line of its own.
    if (Index == Element.FDirectNodeCount && !IsText) W.AddEndOfLine();
    if (Index > Element.FDirectNodeCount && IsText && Sub) W.AddIndent(ChildDepth);
    if (Child.ElementType() == xeElement) {
      // Top is not used past this point: the push may move it.
      static_cast<const TElement&>(Child).WriteStartTag(W, ChildDepth, Open);
      continue;
    }
    // A declaration, style sheet or document type placed inside an element is not written.
    if (IsText || Child.AsElement()) W.WriteNode(Child, ChildDepth);
    if (Sub && IsText) W.AddEndOfLine();
  }
}

void TElement::WriteStartTag(TMarkupWriter& W, int32_t Depth,
                             std::vector<TOpenElement>& AOpen) const {
  // The children are about to be visited one after the other; asking for all of them now lets
  // their cache misses overlap instead of stalling the walk once per child.
  int32_t Ahead = 0;
  for (const TXmlNode* Child : FNodes) {
    if (++Ahead > cPrefetchChildren) break;
    __builtin_prefetch(Child);
  }
  const bool Sub = HasSubContainers();
  W.AddIndent(Depth);
  W.AddLayout('<');
  W.AddName(W.Symbol(FNameID));
  WriteAttributeList(W, FDirectNodeCount, Depth + 1);
  if (FNodes.Count() <= FDirectNodeCount && NodeClosingStyle() == ncClose) {
    W.AddLayout(W.Settings().DirectCloseTag);
    W.AddEndOfLine();
    W.Progress(*this);
    return;
  }
  W.AddLayout('>');
  AOpen.push_back({this, FDirectNodeCount, Depth, Sub});
}

void TElement::WriteEndTag(TMarkupWriter& W, int32_t Depth, bool Sub) const {
  if (Sub) W.AddIndent(Depth);
  W.AddLayout("</");
  W.AddName(W.Symbol(FNameID));
  W.AddLayout('>');
  W.AddEndOfLine();
  W.Progress(*this);
}

// --- declaration and style sheet ---

void TDeclaration::WriteMarkup(TMarkupWriter& W, int32_t Depth) const {
  W.AddIndent(Depth);
  W.AddLayout("<?xml");
  WriteAttributeList(W, FNodes.Count(), Depth + 1);
  W.AddLayout("?>");
  W.AddEolString();
  W.Progress(*this);
}

void TStyleSheet::WriteMarkup(TMarkupWriter& W, int32_t Depth) const {
  W.AddIndent(Depth);
  W.AddLayout("<?xml-stylesheet");
  WriteAttributeList(W, FNodes.Count(), Depth + 1);
  W.AddLayout("?>");
  W.AddEndOfLine();
  W.Progress(*this);
}

}  // namespace xml
