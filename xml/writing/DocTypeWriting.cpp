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
  switch (ElementType()) {
    case xeDtdAttList:
      W.AddLayout("ATTLIST ");
      break;
    case xeDtdEntity:
      W.AddLayout("ENTITY ");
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
  for (const TXmlNode* Child : FNodes) W.WriteNode(*Child, Child->TreeDepth());
  W.AddLayout('>');
  W.AddEndOfLine();
  W.Progress(*this);
}

}  // namespace xml
