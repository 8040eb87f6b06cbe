#include "xml/model/DocType.h"

namespace xml {

TDocType::TDocType(TComponent* AOwner)
    : TContainerNode(AOwner), FExternalID(AOwner), FSystemLiteral(AOwner), FPubIDLiteral(AOwner) {}

void TDocType::CopyFields(const TXmlNode& ASource) {
  TContainerNode::CopyFields(ASource);
  if (auto* Source = dynamic_cast<const TDocType*>(&ASource)) {
    SetName(Source->Name());
    FExternalID.CopyFrom(&Source->FExternalID);
    FSystemLiteral.CopyFrom(&Source->FSystemLiteral);
    FPubIDLiteral.CopyFrom(&Source->FPubIDLiteral);
  }
}

}  // namespace xml
