/*
 * Keeps a container's attributes in a set ordered by name, so a lookup takes logarithmic steps
 * instead of a pass over the child list.
 */
#include "xml/model/AttributeIndex.h"

#include "xml/encoding/Encodings.h"
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"

namespace xml {

// With the set marked transparent, these overloads compare a stored attribute with a plain name
// view, so Find needs no attribute to search with.
bool TAttributeIndex::TByName::operator()(const TAttribute* A, const TAttribute* B) const {
  return xmlUtf8CompareText(A->NameView(), B->NameView()) < 0;
}

bool TAttributeIndex::TByName::operator()(const TAttribute* A, std::string_view B) const {
  return xmlUtf8CompareText(A->NameView(), B) < 0;
}

bool TAttributeIndex::TByName::operator()(std::string_view A, const TAttribute* B) const {
  return xmlUtf8CompareText(A, B->NameView()) < 0;
}

TAttributeIndex::TAttributeIndex(const TContainerNode& AOwner) : FOwner(AOwner) {
  // Insertion ignores an equal key, so adding in child-list order keeps the first attribute of
  // each name.
  for (TAttribute* Attribute : AOwner.Attributes()) FByName.insert(Attribute);
}

TAttribute* TAttributeIndex::Find(std::string_view AName) const {
  const auto Found = FByName.find(AName);
  return Found == FByName.end() ? nullptr : *Found;
}

}  // namespace xml
