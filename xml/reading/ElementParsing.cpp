// Reading elements, their attributes and their text. The parser is lenient: what it cannot make
// sense of it reports on the document's debug channel and reads on. Text is stored as written
// (references unresolved), so it is copied once, from the input into the symbol table.
#include <memory>
#include <string_view>

#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/reading/ContentParser.h"
#include "xml/reading/ParseMessages.h"
#include "xml/reading/ReadingSupport.h"
#include "xml/reading/TextChecks.h"
#include "xml/reading/XmlParser.h"

namespace xml {

using detail::FormatMessage;

TXmlNode* TElement::ParseStream(TXmlParser& P) {
  return TContentParser::ParseElement(*this, P);
}

TXmlNode* TContainerNode::ParseChildren(TXmlParser& P, TElementTypes AllowedTypes) {
  return TContentParser::ParseChildren(*this, P, AllowedTypes);
}

char TContainerNode::ParseAttributeList(TXmlParser& P) {
  Utf8String Blanks;
  for (;;) {
    bool Read = false;
    const char C = detail::ReadNonBlank(P, Blanks, Read);
    if (detail::IsNonDefaultBlankRun(Blanks)) {
      detail::ReportNonDefaultBlanks(*this, P);
      if (GetPreserveWhiteSpace()) {
        auto Blank = std::make_unique<TWhiteSpace>(&Context());
        Blank->SetValue(Blanks);
        // After the direct nodes: a handler may have added content to the element already.
        InsertChild(FDirectNodeCount, std::move(Blank), true);
      }
    }
    if (C == '!' || C == '/' || C == '>' || C == '?') return C;
    if (!Read) return 0;  // the end of the stream
    if (C == '<') {
      // The tag was not closed; the "<" begins the next markup, which the content reads.
      P.MoveBack();
      return C;
    }
    if (C == '"' || C == '\'') {
      DoDebugOut(this, wsWarn, FormatMessage("illegal quote at pos %d", P.Position()));
      continue;
    }
    P.MoveBack();  // the byte starts the attribute's name
    auto Created = std::make_unique<TAttribute>(&Context());
    TAttribute* Attribute = Created.get();
    AttributeAdd(std::move(Created));
    DoNodeNew(Attribute);
    Attribute->ParseStream(P);
    DoNodeLoaded(Attribute);
  }
}

void TElement::ParseIntermediateData(TXmlParser& P) {
  // A view into the parser's buffer: valid until the next read, so it is stored at once.
  const std::string_view Text = P.ReadStringUntilCharView('<');
  const std::string_view Core = detail::TrimBlanks(Text);
  const bool Preserve = GetPreserveWhiteSpace();
  // Blank-only text is all leading blanks.
  const size_t LeadingLength = Core.empty() ? Text.size() : size_t(Core.data() - Text.data());
  auto AddBlanks = [this](std::string_view ABlanks) {
    auto Blank = std::make_unique<TWhiteSpace>(&Context());
    Blank->SetStoredText(ABlanks);
    NodeAdd(std::move(Blank));
  };
  if (Preserve && LeadingLength > 0) AddBlanks(Text.substr(0, LeadingLength));
  if (!Core.empty()) {
    auto Created = std::make_unique<TCharData>(&Context());
    TCharData* CharData = Created.get();
    CharData->SetStoredText(Core);
    detail::CheckMarkupText(*CharData, P, Core, /*AIsAttributeValue=*/false);
    const int32_t Index = NodeAdd(std::move(Created));
    if (FValueIndex == -1) FValueIndex = Index;
    DoNodeNew(CharData);
    DoNodeLoaded(CharData);
    const size_t TrailingStart = LeadingLength + Core.size();
    if (Preserve && TrailingStart < Text.size()) AddBlanks(Text.substr(TrailingStart));
  }
}

TXmlNode* TAttribute::ParseStream(TXmlParser& P) {
  // The name ends where the tag's blanks do, or at a byte that cannot be part of it; searching
  // for the "=" instead would run over the end of the tag.
  SetNameText(detail::ReadWordUntilView(P, [](char C) {
    return detail::IsBlankByte(C) || C == '=' || C == '>' || C == '/' || C == '<';
  }));
  bool Read = false;
  Utf8String Blanks;
  if (detail::ReadNonBlank(P, Blanks, Read) == '=') {
    FCoreValue.ParseStream(P);
    detail::CheckMarkupText(*this, P, FCoreValue.StoredText(), /*AIsAttributeValue=*/true);
    return this;
  }
  // No value: what follows the name is left to the attribute list, blanks included.
  for (size_t I = Blanks.size() + (Read ? 1 : 0); I > 0; --I) P.MoveBack();
  DoDebugOut(this, wsWarn,
             FormatMessage("attribute \"%s\" has no value at pos %d", NameView(), P.Position()));
  return this;
}

TXmlNode* TQuotedText::ParseStream(TXmlParser& P) {
  Utf8String Blanks;
  bool Read = false;
  char Quote = detail::ReadNonBlank(P, Blanks, Read);
  if (Quote == '"') {
    FQuoteStyle = qsQuote;
  } else if (Quote == '\'') {
    FQuoteStyle = qsApos;
  } else {
    DoDebugOut(this, wsWarn, FormatMessage("quote char expected at pos %d", P.Position()));
    if (!Settings().FixStructuralErrors) return this;
    // Taken as an unquoted value that runs to the next space.
    if (Read) P.MoveBack();
    Quote = ' ';
  }
  SetStoredText(P.ReadStringUntilCharView(Quote));
  return this;
}

}  // namespace xml
