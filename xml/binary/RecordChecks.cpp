#include "xml/binary/RecordChecks.h"

#include "xml/model/CharData.h"
#include "xml/model/DocType.h"
#include "xml/symbols/StringTable.h"

namespace xml::detail {
namespace {

bool IsDtdDeclaration(TElementType AKind) {
  return AKind == xeDtdElement || AKind == xeDtdAttList || AKind == xeDtdEntity ||
         AKind == xeDtdNotation;
}

// The kinds each place holds in markup. A tag holds attributes and the blanks between them; only
// elements, the declaration and the style sheet have a tag with attributes.
const TElementTypes cTagTypes = {xeAttribute, xeWhiteSpace};
const TElementTypes cRootTypes = {
    xeElement, xeCharData,   xeComment,    xeCData,     xeCondSection, xeDeclaration, xeStylesheet,
    xeDocType, xeDtdElement, xeDtdAttList, xeDtdEntity, xeDtdNotation, xeInstruction, xeWhiteSpace};
const TElementTypes cElementContentTypes = {xeElement,    xeCharData,    xeComment,
                                            xeCData,      xeCondSection, xeInstruction,
                                            xeWhiteSpace, xeStylesheet};
const TElementTypes cInternalSubsetTypes = {xeCharData,    xeComment,     xeCondSection,
                                            xeDtdElement,  xeDtdAttList,  xeDtdEntity,
                                            xeDtdNotation, xeInstruction, xeWhiteSpace};
// The body of a DTD declaration: its words and literals.
const TElementTypes cDeclarationBodyTypes = {xeCharData, xeQuotedText, xeWhiteSpace};

bool HasTag(TElementType AKind) {
  return AKind == xeElement || AKind == xeDeclaration || AKind == xeStylesheet;
}

TElementTypes ContentTypesOf(TElementType AParent) {
  if (AParent == xeElement) return cElementContentTypes;
  if (AParent == xeDocType) return cInternalSubsetTypes;
  if (IsDtdDeclaration(AParent)) return cDeclarationBodyTypes;
  return {};  // the declaration and the style sheet have their tag only
}

// Name bytes: ASCII letters and digits, ".", "-", "_", ":" and every byte of a character beyond
// ASCII. A DTD declaration may name itself through a parameter entity ("%name;").
bool IsNameByte(unsigned char C, bool AReferences) {
  if (C >= 0x80) return true;
  if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')) return true;
  if (C == '.' || C == '-' || C == '_' || C == ':') return true;
  return AReferences && (C == '%' || C == ';');
}

// A name is empty (a new document's root has none) or made of name bytes only.
bool IsName(std::string_view AName, bool AReferences) {
  for (const char C : AName)
    if (!IsNameByte(static_cast<unsigned char>(C), AReferences)) return false;
  return true;
}

// The start of AText for a message: long texts are cut at a character boundary.
std::string Shown(std::string_view AText) {
  constexpr size_t cShown = 40;
  if (AText.size() <= cShown) return std::string(AText);
  size_t End = cShown;
  while (End > 0 && (static_cast<unsigned char>(AText[End]) & 0xC0) == 0x80) --End;
  return std::string(AText.substr(0, End)) + "...";
}

std::string NameReason(TElementType AKind, std::string_view AName) {
  if (IsName(AName, IsDtdDeclaration(AKind))) return {};
  return std::string(cElementTypeNames[AKind]) + " name \"" + Shown(AName) + "\" is not a name";
}

std::string Holding(TElementType AKind, std::string_view AWhat) {
  return std::string(cElementTypeNames[AKind]) + " text holds \"" + std::string(AWhat) + "\"";
}

// A literal ends at its own quote character.
std::string QuotedReason(TElementType AKind, const TQuotedText& AText, TSymbolTable& ATable) {
  const std::string_view Quote = AText.QuoteStyle() == qsApos ? "'" : "\"";
  return ATable.GetStringView(AText.ValueID()).find(Quote) == std::string_view::npos
             ? std::string()
             : Holding(AKind, Quote);
}

// The body of a DTD declaration ends at the first ">" outside a literal.
bool HasBareClosingBracket(std::string_view AText) {
  char Quote = 0;
  for (const char C : AText) {
    if (Quote != 0) {
      if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == '>') {
      return true;
    }
  }
  return false;
}

std::string CharDataReason(std::string_view AText, TElementType AParent) {
  if (IsDtdDeclaration(AParent))
    return HasBareClosingBracket(AText) ? Holding(xeCharData, ">") : std::string();
  // Text of the internal subset also ends at the "]" that closes it.
  if (AParent == xeDocType && AText.find(']') != std::string_view::npos)
    return Holding(xeCharData, "]");
  return AText.find('<') != std::string_view::npos ? Holding(xeCharData, "<") : std::string();
}

// The text of a node written between fixed delimiters may not hold the one that ends it.
std::string DelimitedReason(TElementType AKind, std::string_view AText, std::string_view AEnd) {
  return AText.find(AEnd) == std::string_view::npos ? std::string() : Holding(AKind, AEnd);
}

}  // namespace

std::string MisplacedReason(TElementType AKind, TRecordPlace APlace, TElementType AParent) {
  const std::string Kind = cElementTypeNames[AKind];
  switch (APlace) {
    case TRecordPlace::Root:
      return cRootTypes.Contains(AKind) ? std::string() : Kind + " cannot stand at the root level";
    case TRecordPlace::Tag:
      return HasTag(AParent) && cTagTypes.Contains(AKind)
                 ? std::string()
                 : Kind + " cannot stand in the tag of " + cElementTypeNames[AParent];
    case TRecordPlace::Content:
      break;
  }
  return ContentTypesOf(AParent).Contains(AKind)
             ? std::string()
             : Kind + " cannot stand inside " + cElementTypeNames[AParent];
}

std::string UnwritableReason(const TXmlNode& ANode, TRecordPlace APlace, TElementType AParent,
                             TSymbolTable& ATable) {
  const TElementType Kind = ANode.ElementType();
  switch (Kind) {
    case xeElement:
    case xeDtdElement:
    case xeDtdAttList:
    case xeDtdEntity:
    case xeDtdNotation:
      return NameReason(Kind, ANode.NameView());
    case xeAttribute: {
      const auto& Attribute = static_cast<const TAttribute&>(ANode);
      std::string Reason = NameReason(Kind, Attribute.NameView());
      return Reason.empty() ? QuotedReason(Kind, *Attribute.CoreValue(), ATable) : Reason;
    }
    case xeDocType: {
      const auto& DocType = static_cast<const TDocType&>(ANode);
      if (std::string Reason = NameReason(Kind, DocType.NameView()); !Reason.empty()) return Reason;
      const std::string_view Keyword = ATable.GetStringView(DocType.ExternalID()->ValueID());
      if (!Keyword.empty() && Keyword != "SYSTEM" && Keyword != "PUBLIC")
        return "DocType external identifier \"" + Shown(Keyword) + "\" is not SYSTEM or PUBLIC";
      if (std::string Reason = QuotedReason(Kind, *DocType.SystemLiteral(), ATable);
          !Reason.empty())
        return Reason;
      return QuotedReason(Kind, *DocType.PubIDLiteral(), ATable);
    }
    case xeQuotedText:
      return QuotedReason(Kind, static_cast<const TQuotedText&>(ANode), ATable);
    case xeDeclaration:
    case xeStylesheet:  // they hold attributes only
      return {};
    default:
      break;
  }
  const std::string_view Text =
      ATable.GetStringView(static_cast<const TCharData&>(ANode).ValueID());
  switch (Kind) {
    case xeCharData:
      return CharDataReason(Text, APlace == TRecordPlace::Root ? xeElement : AParent);
    case xeWhiteSpace:
      for (const char C : Text)
        if (static_cast<unsigned char>(C) > 0x20) return "WhiteSpace text holds more than blanks";
      return {};
    case xeCData:
      return DelimitedReason(Kind, Text, "]]>");
    case xeInstruction:
      return DelimitedReason(Kind, Text, "?>");
    default:  // a comment, also one read from a conditional section
      return DelimitedReason(Kind, Text, "-->");
  }
}

}  // namespace xml::detail
