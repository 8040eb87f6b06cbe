// Reading the markup that holds no elements: the XML declaration and the style-sheet
// instruction, comments, CDATA sections and processing instructions.
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/reading/ParseMessages.h"
#include "xml/reading/ReadingSupport.h"
#include "xml/reading/XmlParser.h"
#include "xml/unicode/Escape.h"

namespace xml {

using detail::FormatMessage;

TXmlNode* TDeclaration::ParseStream(TXmlParser& P) {
  auto ReportIllegalEnd = [this, &P](char C) {
    DoDebugOut(this, wsWarn,
               FormatMessage("illegal end tag (\"%s\") at line %d (streampos %d)", C,
                             P.LineNumber(), P.Position()));
  };
  char C = ParseAttributeList(P);
  if (C != '?') {
    ReportIllegalEnd(C);
    return this;
  }
  C = P.NextChar();
  if (C != '>') {
    ReportIllegalEnd(C);
    return this;
  }
  // The line end after "?>" belongs to the declaration's layout, not to the text after it.
  bool Read = false;
  if (detail::ReadByte(P, Read) != '\n' && Read) P.MoveBack();
  return this;
}

TXmlNode* TComment::ParseStream(TXmlParser& P) {
  SetStoredText(P.ReadStringUntilView("-->"));
  return this;
}

TXmlNode* TCData::ParseStream(TXmlParser& P) {
  SetStoredText(P.ReadStringUntilView("]]>"));
  return this;
}

TXmlNode* TInstruction::ParseStream(TXmlParser& P) {
  // An instruction's text holds no references: it is stored escaped, so that its Value gives the
  // text as it was written and the writer, which writes the Value, puts it back unchanged.
  SetStoredText(xmlEscapeMarkup(Utf8String(P.ReadStringUntilView("?>"))));
  return this;
}

}  // namespace xml
