// Markup of the container nodes: the attribute list of a tag written to a stream, elements with
// their layout, the XML declaration and the style-sheet instruction.
#include "xml/io/ByteSink.h"
#include "xml/model/Containers.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

// --- the attribute list ---

void TContainerNode::WriteAttributeList(TStream& S, int32_t Count) const {
  TStreamSink Sink(S);
  TMarkupWriter W(Sink, Context());
  WriteAttributeList(W, Count, TreeDepth() + 1);
  W.Finish();
}

bool TContainerNode::WriteOpening(TMarkupWriter& W, TMarkupFrame& AFrame) const {
  WriteMarkup(W, AFrame.Depth);
  return false;
}

// --- elements ---

bool TElement::WriteOpening(TMarkupWriter& W, TMarkupFrame& AFrame) const {
  AFrame.Sub = HasSubContainers();
  return W.OpenElement(*this, AFrame);
}

bool TElement::WriteBeforeChild(TMarkupWriter& W, const TMarkupFrame& AFrame, int32_t Index,
                                const TXmlNode& AChild) const {
  return W.BeforeElementChild(*this, AFrame, Index, AChild.ElementType());
}

void TElement::WriteAfterChild(TMarkupWriter& W, const TMarkupFrame& AFrame,
                               const TXmlNode& AChild) const {
  W.AfterElementChild(AFrame, AChild.ElementType());
}

void TElement::WriteClosing(TMarkupWriter& W, const TMarkupFrame& AFrame) const {
  W.CloseElement(*this, AFrame);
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
