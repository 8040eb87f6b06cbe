// Markup of the container nodes: the attribute list of a tag, elements with their layout, the
// XML declaration and the style-sheet instruction.
#include <algorithm>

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

bool TContainerNode::WriteOpening(TMarkupWriter& W, TMarkupFrame& AFrame) const {
  WriteMarkup(W, AFrame.Depth);
  return false;
}

// --- elements ---

namespace {
constexpr int32_t cPrefetchChildren = 16;
}

bool TElement::WriteOpening(TMarkupWriter& W, TMarkupFrame& AFrame) const {
  // The children are about to be visited one after the other; asking for all of them now lets
  // their cache misses overlap instead of stalling the walk once per child.
  int32_t Ahead = 0;
  for (const TXmlNode* Child : FNodes) {
    if (++Ahead > cPrefetchChildren) break;
    __builtin_prefetch(Child);
  }
  const int32_t Depth = AFrame.Depth;
  AFrame.Sub = HasSubContainers();
  W.AddIndent(Depth);
  W.AddLayout('<');
  W.AddName(W.Symbol(FNameID));
  WriteAttributeList(W, FDirectNodeCount, Depth + 1);
  if (FNodes.Count() <= FDirectNodeCount && NodeClosingStyle() == ncClose) {
    W.AddLayout(W.Settings().DirectCloseTag);
    W.AddEndOfLine();
    W.Progress(*this);
    return false;
  }
  W.AddLayout('>');
  AFrame.Next = FDirectNodeCount;
  return true;
}

bool TElement::WriteBeforeChild(TMarkupWriter& W, const TMarkupFrame& AFrame, int32_t Index,
                                const TXmlNode& AChild) const {
  const bool IsText = AChild.AsCharData() != nullptr;
  // The first child starts on the start tag's line when it is text, else on a line of its own.
  if (Index == FDirectNodeCount && !IsText) W.AddEndOfLine();
  if (Index > FDirectNodeCount && IsText && AFrame.Sub) W.AddIndent(AFrame.Depth + 1);
  // A declaration, style sheet or document type placed inside an element is not written.
  return IsText || AChild.AsElement();
}

void TElement::WriteAfterChild(TMarkupWriter& W, const TMarkupFrame& AFrame,
                               const TXmlNode& AChild) const {
  if (AFrame.Sub && AChild.AsCharData()) W.AddEndOfLine();
}

void TElement::WriteClosing(TMarkupWriter& W, const TMarkupFrame& AFrame) const {
  if (AFrame.Sub) W.AddIndent(AFrame.Depth);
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
