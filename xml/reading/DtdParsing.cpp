// Reading the DOCTYPE and the declarations of its internal subset. The DTD is stored, not
// interpreted: an ELEMENT, ATTLIST or NOTATION body is kept as one piece of raw text, an ENTITY
// body as its literals and words, and a parameter-entity reference between the declarations as
// the text it is. A declaration ends at the first ">" outside a quoted literal. Conditional
// sections are not recognised.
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

// The name a declaration declares, with the blanks around it.
Utf8String ReadDeclaredName(TXmlParser& P) {
  SkipBlanks(P);
  Utf8String Name(detail::TrimBlanks(P.ReadStringUntilBlankOrEndTagView()));
  SkipBlanks(P);
  return Name;
}

// The text up to the first ">" outside a quoted literal; the ">" is consumed. At the end of the
// stream: the parser's warning and an empty text.
Utf8String ReadDeclarationBody(TXmlParser& P) {
  Utf8String Body;
  char Quote = 0;
  bool Read = false;
  for (char C = detail::ReadByte(P, Read); Read; Body += C, C = detail::ReadByte(P, Read)) {
    if (Quote != 0) {
      if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == '>') {
      return Body;
    }
  }
  P.DoDebugOut(&P, wsWarn, FormatMessage("stream terminated prematurely at pos %d", P.Position()));
  return Utf8String();
}

// A word of an entity's body (a keyword or a notation name): up to a blank, a quote, "<" or ">".
Utf8String ReadBodyWord(TXmlParser& P) {
  return detail::ReadWordUntil(P, [](char C) {
    return detail::IsBlankByte(C) || C == '"' || C == '\'' || C == '<' || C == '>';
  });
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
    if (C == '%') {
      // A parameter-entity reference stands for declarations kept elsewhere: it is kept as it
      // was written, in its place.
      Utf8String Reference(1, '%');
      Reference += detail::ReadWordUntil(P, [](char B) {
        return detail::IsBlankByte(B) || B == ';' || B == '<' || B == '>' || B == '[' || B == ']';
      });
      bool Taken = false;
      if (detail::ReadByte(P, Taken) == ';')
        Reference += ';';
      else if (Taken)
        P.MoveBack();
      auto Created = std::make_unique<TCharData>(&Context());
      TCharData* Kept = Created.get();
      Kept->SetStoredText(Reference);
      NodeAdd(std::move(Created));
      DoNodeNew(Kept);
      DoNodeLoaded(Kept);
      continue;
    }
    ReportIllegalTag(*this, P, C);
    P.ReadStringUntilBlankOrEndTag();  // the rest of the stray word
  }
}

TXmlNode* TDtdElement::ParseStream(TXmlParser& P) {
  SetName(ReadDeclaredName(P));
  ParseContent(P);
  return this;
}

void TDtdElement::ParseContent(TXmlParser& P) {
  auto Created = std::make_unique<TCharData>(&Context());
  TCharData* Body = Created.get();
  NodeAdd(std::move(Created));
  DoNodeNew(Body);
  Body->SetStoredText(ReadDeclarationBody(P));
  DoNodeLoaded(Body);
}

TXmlNode* TDtdEntity::ParseStream(TXmlParser& P) {
  Utf8String Name = ReadDeclaredName(P);
  // In "<!ENTITY % name ...>" the "%" standing alone marks a parameter entity.
  FParameterEntity = Name == "%";
  if (FParameterEntity) Name = ReadDeclaredName(P);
  SetName(Name);
  ParseContent(P);
  return this;
}

void TDtdEntity::ParseContent(TXmlParser& P) {
  Utf8String Blanks;
  for (;;) {
    bool Read = false;
    const char C = detail::ReadNonBlank(P, Blanks, Read);
    if (detail::IsNonDefaultBlankRun(Blanks)) detail::ReportNonDefaultBlanks(*this, P);
    if (C == '>') return;
    if (!Read || C == '!' || C == '/' || C == '<') {
      if (Read && C == '<') P.MoveBack();  // the next markup begins here
      DoDebugOut(this, wsFail,
                 FormatMessage("illegal end tag (\"%s\") at line %d (streampos %d)", C,
                               P.LineNumber(), P.Position()));
      return;
    }
    P.MoveBack();
    const bool Literal = C == '"' || C == '\'';
    std::unique_ptr<TCharData> Created = Literal ? std::make_unique<TQuotedText>(&Context())
                                                 : std::make_unique<TCharData>(&Context());
    TCharData* Item = Created.get();
    NodeAdd(std::move(Created));
    DoNodeNew(Item);
    if (Literal)
      Item->ParseStream(P);
    else
      Item->SetStoredText(ReadBodyWord(P));
    DoNodeLoaded(Item);
  }
}

}  // namespace xml
