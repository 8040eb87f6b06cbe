// Markup of the text nodes and attributes. Their text is stored escaped, so it is written as it
// is stored, with only the line ends turned into the document's.
#include "xml/model/CharData.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

void TCharData::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.AddStoredText(W.Symbol(FValueID));
}

void TQuotedText::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  const char Quote = FQuoteStyle == qsApos ? '\'' : '"';
  W.AddLayout(Quote);
  W.AddStoredText(W.Symbol(FValueID));
  W.AddLayout(Quote);
  W.Progress(*this);
}

void TAttribute::WriteMarkup(TMarkupWriter& W, int32_t Depth) const {
  W.AddName(W.Symbol(FNameID));
  W.AddLayout('=');
  W.WriteNode(FCoreValue, Depth + 1);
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
