#pragma once
// The attributes of one container by name. Finding an attribute by name reads the child list
// from the start; a program that sets thousands of attributes by name one after the other would
// read it once per call. For a long child list the lookup goes through this index instead, which
// the document keeps for the container asked last (TNodeContext::AttributeIndexOf).
//
// The index holds, for every name, the first attribute of that name in the child list; names
// match as everywhere in the library, case-insensitively. The container keeps it true: adding an
// attribute after all the others updates it, any other change of its attributes drops it.
#include <set>
#include <string_view>

#include "xml/model/NodeContext.h"

namespace xml {

class TAttribute;

class TAttributeIndex {
 public:
  explicit TAttributeIndex(const TContainerNode& AOwner);
  const TContainerNode& Owner() const { return FOwner; }

  // The first attribute named AName, null when there is none.
  TAttribute* Find(std::string_view AName) const;
  // AAttribute was just added after all the attributes of the owner.
  void AddedLast(TAttribute& AAttribute) { FByName.insert(&AAttribute); }

 private:
  struct TByName {
    using is_transparent = void;
    bool operator()(const TAttribute* A, const TAttribute* B) const;
    bool operator()(const TAttribute* A, std::string_view B) const;
    bool operator()(std::string_view A, const TAttribute* B) const;
  };

  const TContainerNode& FOwner;
  // A set keeps the first of equal names it is given, and the attributes are given in order.
  std::set<TAttribute*, TByName> FByName;
};

}  // namespace xml
