/*
 * Keeps one attribute index per context, for the container asked last, and marks that container
 * with FHasAttributeIndex while the index is its own.
 */
#include "xml/model/NodeContext.h"

#include "xml/model/AttributeIndex.h"
#include "xml/model/Containers.h"

namespace xml {

TNodeContext::TNodeContext(TComponent* AOwner) : TDebugComponent(AOwner) {}

TNodeContext::~TNodeContext() {
  DropAttributeIndex();
}

TAttributeIndex& TNodeContext::AttributeIndexOf(const TContainerNode& AContainer) {
  if (FAttributeIndex && &FAttributeIndex->Owner() == &AContainer) return *FAttributeIndex;
  DropAttributeIndex();
  FAttributeIndex = std::make_unique<TAttributeIndex>(AContainer);
  AContainer.FHasAttributeIndex = true;
  return *FAttributeIndex;
}

void TNodeContext::DropAttributeIndex() {
  if (!FAttributeIndex) return;
  // The owner's mark is cleared before the index goes, so no container claims an index that no
  // longer exists.
  FAttributeIndex->Owner().FHasAttributeIndex = false;
  FAttributeIndex.reset();
}

}  // namespace xml
