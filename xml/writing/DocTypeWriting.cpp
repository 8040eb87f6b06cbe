// Markup of the document type and of the declarations of its internal subset.
#include "xml/io/ByteSink.h"
#include "xml/io/Streams.h"
#include "xml/model/DocType.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

bool TDocType::WriteOpening(TMarkupWriter& W, TMarkupFrame& AFrame) const {
  const int32_t Depth = AFrame.Depth;
  W.AddIndent(Depth);
  W.AddLayout("<!DOCTYPE ");
  W.AddName(W.Symbol(FNameID));
  const Utf8String Keyword = FExternalID.Value();
  if (Keyword == "SYSTEM") {
    W.AddLayout(" SYSTEM ");
    W.WriteNode(FSystemLiteral, Depth + 1);
  } else if (Keyword == "PUBLIC") {
    W.AddLayout(" PUBLIC ");
    W.WriteNode(FPubIDLiteral, Depth + 1);
    W.AddLayout(' ');
    W.WriteNode(FSystemLiteral, Depth + 1);
  }
  W.AddLayout(' ');
  // Whether the subset is opened is remembered for closing it.
  AFrame.Sub = FNodes.Count() > 0;
  if (AFrame.Sub) {
    W.AddLayout('[');
    W.AddEndOfLine();
  }
  AFrame.Next = 0;
  return true;
}

void TDocType::WriteClosing(TMarkupWriter& W, const TMarkupFrame& AFrame) const {
  if (AFrame.Sub) W.AddLayout(']');
  W.AddLayout('>');
  W.AddEndOfLine();
  W.Progress(*this);
}

bool TDtdElement::WriteOpening(TMarkupWriter& W, TMarkupFrame& AFrame) const {
  W.AddLayout("<!");
  switch (ElementType()) {
    case xeDtdAttList:
      W.AddLayout("ATTLIST ");
      break;
    case xeDtdEntity:
      W.AddLayout("ENTITY ");
      if (static_cast<const TDtdEntity*>(this)->IsParameterEntity()) W.AddLayout("% ");
      break;
    case xeDtdNotation:
      W.AddLayout("NOTATION ");
      break;
    default:
      W.AddLayout("ELEMENT ");
  }
  W.AddName(W.Symbol(FNameID));
  W.AddLayout(' ');
  AFrame.Next = 0;
  return true;
}

bool TDtdElement::WriteBeforeChild(TMarkupWriter& W, const TMarkupFrame& /*AFrame*/, int32_t Index,
                                   const TXmlNode& /*AChild*/) const {
  if (Index > 0 && SpacedBody()) W.AddLayout(' ');
  return true;
}

void TDtdElement::WriteClosing(TMarkupWriter& W, const TMarkupFrame& /*AFrame*/) const {
  W.AddLayout('>');
  W.AddEndOfLine();
  W.Progress(*this);
}

void TDtdElement::WriteContent(TStream& S) const {
  // Each child as its WriteStream writes it; through one writer, which takes a nested body
  // without recursion.
  TStreamSink Sink(S);
  TMarkupWriter W(Sink, Context());
  const int32_t ChildDepth = TreeDepth() + 1;
  for (int32_t I = 0; I < FNodes.Count(); ++I) {
    if (I > 0 && SpacedBody()) W.AddLayout(' ');
    W.WriteNode(*FNodes.Items(I), ChildDepth);
  }
  W.Finish();
}

}  // namespace xml
