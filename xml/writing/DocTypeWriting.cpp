// Markup of the document type and of the declarations of its internal subset.
#include "xml/model/DocType.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

void TDocType::WriteMarkup(TMarkupWriter& W, int32_t Depth) const {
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
  if (FNodes.Count() > 0) {
    W.AddLayout('[');
    W.AddEndOfLine();
    for (const TXmlNode* Child : FNodes) W.WriteNode(*Child, Depth + 1);
    W.AddLayout(']');
  }
  W.AddLayout('>');
  W.AddEndOfLine();
  W.Progress(*this);
}

void TDtdElement::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.AddLayout("<!");
  // The items of an entity's body are words and literals, which need a blank between them.
  bool Spaced = false;
  switch (ElementType()) {
    case xeDtdAttList:
      W.AddLayout("ATTLIST ");
      break;
    case xeDtdEntity:
      W.AddLayout("ENTITY ");
      if (static_cast<const TDtdEntity*>(this)->IsParameterEntity()) W.AddLayout("% ");
      Spaced = true;
      break;
    case xeDtdNotation:
      W.AddLayout("NOTATION ");
      break;
    default:
      W.AddLayout("ELEMENT ");
  }
  W.AddName(W.Symbol(FNameID));
  W.AddLayout(' ');
  // The body, as WriteContent writes it.
  for (int32_t I = 0; I < FNodes.Count(); ++I) {
    if (Spaced && I > 0) W.AddLayout(' ');
    const TXmlNode* Child = FNodes.Items(I);
    W.WriteNode(*Child, Child->TreeDepth());
  }
  W.AddLayout('>');
  W.AddEndOfLine();
  W.Progress(*this);
}

}  // namespace xml
