#include "xml/model/CharData.h"

#include "xml/model/Containers.h"
#include "xml/model/Entities.h"
#include "xml/unicode/Escape.h"

namespace xml {

// --- TCharData ---

void TCharData::SetName(const Utf8String& AValue) {
  if (!AValue.empty()) DoDebugOut(this, wsHint, "cannot set name on this type of element");
}

std::string_view TCharData::ValueView(Utf8String& AScratch) const {
  const std::string_view Stored = GetStringView(FValueID);
  // Text without references and without line ends to convert reads as it is stored.
  const bool ConvertsLineEnds = GetEolStyle() != esLF && Stored.find('\n') != Stored.npos;
  if (!ConvertsLineEnds && Stored.find('&') == Stored.npos) return Stored;
  AScratch = xmlUnescapeMarkup(GetCoreValue());
  return AScratch;
}

void TCharData::SetValue(const Utf8String& AValue) {
  SetCoreValue(xmlEscapeMarkup(AValue));
}

Utf8String TCharData::GetCoreValue() const {
  const TEolStyle Style = GetEolStyle();
  if (Style == esLF) return GetString(FValueID);
  return xmlApplyEolStyle(GetString(FValueID), Style);
}

bool TCharData::IsWhiteSpace() const {
  bool WasTrimmed = false;
  xmlTrim(GetString(FValueID), WasTrimmed);
  return WasTrimmed;
}

Utf8String TCharData::GetValueUsingReferences(const TNodeList& References) const {
  bool NonStandard = false;
  return xmlReplaceReferences(GetCoreValue(), NonStandard, References);
}

Utf8String TCharData::GetValueUsingReferences(const TNodeRefList& References) const {
  bool NonStandard = false;
  return xmlReplaceReferences(GetCoreValue(), NonStandard, References);
}

bool TCharData::HasNonStandardReferences() const {
  return xmlHasNonStandardReferences(GetCoreValue());
}

void TCharData::CopyFields(const TXmlNode& ASource) {
  TXmlNode::CopyFields(ASource);
  // The stored text, not GetCoreValue: that carries the source document's line ends, and the
  // copy would convert them once more when it is read (CR CR LF). Stored text keeps LF only.
  if (const TCharData* Source = ASource.AsCharData())
    SetCoreValue(Source->GetString(Source->FValueID));
}

// --- TQuotedText ---

void TQuotedText::CopyFields(const TXmlNode& ASource) {
  TCharData::CopyFields(ASource);
  if (auto* Source = dynamic_cast<const TQuotedText*>(&ASource)) FQuoteStyle = Source->FQuoteStyle;
}

// --- TAttribute ---

TAttribute::TAttribute(TComponent* AOwner) : TXmlNode(AOwner), FCoreValue(AOwner) {
  SetParentOf(&FCoreValue, this);
}

void TAttribute::SetNameText(std::string_view AValue) {
  FNameID = AddString(AValue);
  // The parent's index of its attributes by name holds this one under its old name.
  if (TXmlNode* Parent = this->Parent())
    if (TContainerNode* Container = Parent->AsContainer()) Container->AttributesChanged();
}

void TAttribute::SetValue(const Utf8String& AValue) {
  FCoreValue.SetValue(AValue);
}

void TAttribute::CopyFields(const TXmlNode& ASource) {
  TXmlNode::CopyFields(ASource);
  if (const TAttribute* Source = ASource.AsAttribute()) {
    FCoreValue.CopyFrom(&Source->FCoreValue);
    SetName(Source->Name());
  }
}

}  // namespace xml
