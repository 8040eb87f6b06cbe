// Markup of the text nodes and attributes. Their text is stored escaped, so it is written as it
// is stored, with only the line ends turned into the document's.
#include "xml/model/CharData.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

void TCharData::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.AddStoredText(W.Symbol(FValueID));
}

namespace {

void WriteQuoted(TMarkupWriter& W, const TQuotedText& AText) {
  const char Quote = AText.QuoteStyle() == qsApos ? '\'' : '"';
  W.AddLayout(Quote);
  W.AddStoredText(W.Symbol(AText.ValueID()));
  W.AddLayout(Quote);
  W.Progress(AText);
}

}  // namespace

void TQuotedText::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  WriteQuoted(W, *this);
}

void TAttribute::WriteMarkup(TMarkupWriter& W, int32_t /*Depth*/) const {
  W.AddName(W.Symbol(FNameID));
  W.AddLayout('=');
  WriteQuoted(W, FCoreValue);  // the value is always quoted text: no need to ask it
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
