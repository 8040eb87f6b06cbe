// Markup of the text nodes, attributes and attribute lists. Their text is stored escaped, so it is
// written as it is stored, with only the line ends turned into the document's.
#include <algorithm>

#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

void TCharData::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.AddStoredText(W.Symbol(FValueID));
}

void TMarkupWriter::WriteQuoted(const TQuotedText& AText) {
  const char Quote = AText.QuoteStyle() == qsApos ? '\'' : '"';
  AddLayout(Quote);
  AddStoredText(Symbol(AText.ValueID()));
  AddLayout(Quote);
  Progress(AText);
}

void TMarkupWriter::WriteAttribute(const TAttribute& A) {
  AddName(Symbol(A.NameID()));
  AddLayout('=');
  WriteQuoted(*A.CoreValue());  // the value is always quoted text: no need to ask it
}

void TQuotedText::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.WriteQuoted(*this);
}

void TAttribute::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.WriteAttribute(*this);
}

// The attributes of a tag, with the white space kept between them; here beside the attributes'
// own markup, which the loop takes in without a call per attribute.
void TContainerNode::WriteAttributeList(TMarkupWriter& W, int32_t Count, int32_t ChildDepth) const {
  // Indices past the list hold nothing to write; stopping there also keeps a huge Count cheap.
  const int32_t Last = std::min(Count, FNodes.Count());
  bool AfterText = false;
  for (int32_t I = 0; I < Last; ++I) {
    const TXmlNode& Node = *FNodes.Items(I);
    const TElementType Kind = Node.ElementType();
    const bool IsText = TMarkupWriter::IsTextKind(Kind);
    if (Kind == xeAttribute) {
      // White space kept from the source stands in for the separating space.
      if (!AfterText) W.AddLayout(' ');
      W.WriteAttribute(static_cast<const TAttribute&>(Node));
    } else if (IsText) {
      W.WriteLeaf(Node, ChildDepth);
    }
    AfterText = IsText;
  }
}

void TComment::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.AddLayout("<!--");
  W.AddStoredText(W.Symbol(FValueID));
  W.AddLayout("-->");
  W.Progress(*this);
}

void TCData::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.AddLayout("<![CDATA[");
  W.AddStoredText(W.Symbol(FValueID));
  W.AddLayout("]]>");
  W.Progress(*this);
}

void TInstruction::WriteMarkup(TMarkupWriter& W, int32_t Depth) const {
  W.AddIndent(Depth);
  W.AddLayout("<?");
  W.AddName(Value());
  W.AddLayout("?>");
  W.AddEndOfLine();
  W.Progress(*this);
}

}  // namespace xml
