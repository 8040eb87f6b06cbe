// Markup of the text nodes that DTD declarations are made of (their Value is that markup).
#include "xml/model/CharData.h"
#include "xml/text/Streams.h"
#include "xml/text/StringTable.h"

namespace xml {

void TCharData::WriteStream(TStream& S) const {
  xmlStreamWriteString(S, GetCoreValue());
}

void TQuotedText::WriteStream(TStream& S) const {
  const char Quote = FQuoteStyle == qsApos ? '\'' : '"';
  xmlStreamWriteString(S, Quote + GetCoreValue() + Quote);
  DoProgress(S.Position());
}

}  // namespace xml
