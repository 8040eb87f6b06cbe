/*
 * Copies and writes the DTD declaration nodes. Each CopyFields calls its base first, then takes
 * its own fields only from a source of the same class. The entity node writes its body items and
 * decides whether it is external from the kinds of those items.
 */
#include "xml/model/DocType.h"

#include "xml/text/Streams.h"

namespace xml {

TDocType::TDocType(TComponent* AOwner)
    : TContainerNode(AOwner), FExternalID(AOwner), FSystemLiteral(AOwner), FPubIDLiteral(AOwner) {}

void TDocType::CopyFields(const TXmlNode& ASource) {
  TContainerNode::CopyFields(ASource);
  if (auto* Source = dynamic_cast<const TDocType*>(&ASource)) {
    SetName(Source->Name());
    // The identifier parts are not children, so the child copy never reaches them and they are
    // copied here.
    FExternalID.CopyFrom(&Source->FExternalID);
    FSystemLiteral.CopyFrom(&Source->FSystemLiteral);
    FPubIDLiteral.CopyFrom(&Source->FPubIDLiteral);
  }
}

void TDtdElement::WriteContent(TStream& S) const {
  for (const TXmlNode* Child : FNodes) Child->WriteStream(S);
}

// An empty body counts as internal; a single word child, such as SYSTEM, makes the entity
// external.
bool TDtdEntity::IsExternal() const {
  for (const TXmlNode* Child : FNodes)
    if (Child->ElementType() != xeQuotedText) return true;
  return false;
}

void TDtdEntity::WriteContent(TStream& S) const {
  bool First = true;
  for (const TXmlNode* Child : FNodes) {
    if (!First) S.Write(" ", 1);
    Child->WriteStream(S);
    First = false;
  }
}

void TDtdEntity::CopyFields(const TXmlNode& ASource) {
  TDtdElement::CopyFields(ASource);
  if (auto* Source = dynamic_cast<const TDtdEntity*>(&ASource))
    FParameterEntity = Source->FParameterEntity;
}

}  // namespace xml
