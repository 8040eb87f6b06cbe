// Reading the DOCTYPE and the declarations of its internal subset. The DTD is stored, not
// interpreted: an ELEMENT, ATTLIST or NOTATION body is kept as one piece of raw text, an ENTITY
// body as its quoted literals. Conditional sections and parameter-entity references are not
// recognised.
#include <memory>

#include "xml/model/DocType.h"
#include "xml/reading/ParseMessages.h"
#include "xml/reading/ReadingSupport.h"
#include "xml/reading/XmlParser.h"

namespace xml {

using detail::FormatMessage;

namespace {

// Skips blanks and leaves the first byte after them unread.
void SkipBlanks(TXmlParser& P) {
  Utf8String Blanks;
  bool Read = false;
  detail::ReadNonBlank(P, Blanks, Read);
  if (Read) P.MoveBack();
}

char NextNonBlank(TXmlParser& P) {
  Utf8String Blanks;
  return P.NextCharSkipBlanks(Blanks);
}

void ReportIllegalTag(TXmlNode& ANode, TXmlParser& P, char C) {
  ANode.DoDebugOut(&ANode, wsWarn,
                   FormatMessage("illegal tag (\"%s\") at pos %d", C, P.Position()));
}

}  // namespace

TXmlNode* TDocType::ParseStream(TXmlParser& P) {
  SkipBlanks(P);
  SetName(Utf8String(detail::TrimBlanks(P.ReadStringUntilBlankOrEndTagView())));
  SkipBlanks(P);
  bool Read = false;
  char C = detail::ReadByte(P, Read);
  if (C != '>' && C != '[') {
    if (Read) P.MoveBack();
    // The keyword is kept in capitals, however the document wrote it.
    if (P.CheckString("SYSTEM")) {
      FExternalID.SetValue("SYSTEM");
      FSystemLiteral.ParseStream(P);
    } else if (P.CheckString("PUBLIC")) {
      FExternalID.SetValue("PUBLIC");
      FPubIDLiteral.ParseStream(P);
      FSystemLiteral.ParseStream(P);
    } else {
      ReportIllegalTag(*this, P, C);
      return this;
    }
    C = NextNonBlank(P);
  }
  TXmlNode* Result = this;
  if (C == '[') {
    Result = ParseChildren(P, detail::cInternalSubsetTypes);
    C = NextNonBlank(P);
  }
  if (C != '>') ReportIllegalTag(*this, P, C);
  return Result;
}

void TDocType::ParseIntermediateData(TXmlParser& P) {
  Utf8String Blanks;
  for (;;) {
    bool Read = false;
    const char C = detail::ReadNonBlank(P, Blanks, Read);
    if (GetPreserveWhiteSpace() && !Blanks.empty() && Blanks != " ") {
      auto Blank = std::make_unique<TWhiteSpace>(&Context());
      Blank->SetCoreValue(Blanks);
      NodeAdd(std::move(Blank));
    }
    if (!Read || C == '<' || C == ']') return;
    ReportIllegalTag(*this, P, C);
    P.ReadStringUntilBlankOrEndTag();  // the rest of the stray word
  }
}

TXmlNode* TDtdElement::ParseStream(TXmlParser& P) {
  SkipBlanks(P);
  SetName(Utf8String(detail::TrimBlanks(P.ReadStringUntilBlankOrEndTagView())));
  SkipBlanks(P);
  ParseContent(P);
  return this;
}

void TDtdElement::ParseContent(TXmlParser& P) {
  auto Created = std::make_unique<TCharData>(&Context());
  TCharData* Body = Created.get();
  NodeAdd(std::move(Created));
  DoNodeNew(Body);
  Body->SetStoredText(P.ReadStringUntilView(">"));
  DoNodeLoaded(Body);
}

void TDtdEntity::ParseContent(TXmlParser& P) {
  const char C = ParseQuotedTextList(P);
  if (C != '>')
    DoDebugOut(this, wsFail,
               FormatMessage("illegal end tag (\"%s\") at line %d (streampos %d)", C,
                             P.LineNumber(), P.Position()));
}

}  // namespace xml
