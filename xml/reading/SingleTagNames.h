#pragma once
// The elements that a repairing parse found to be left open (written like "<br>" with no end
// tag). The parse records them as it repairs mismatched end tags; when it is done, the document
// moves the content of each out behind it. The elements themselves are recorded, not their
// names: a namesake closed by its own end tag, or a DTD declaration of the same name, is not
// left open.
#include <cstdint>
#include <unordered_set>

namespace xml {

class TContainerNode;

class TSingleTagNames {
 public:
  void Add(const TContainerNode* AElement) { FElements.insert(AElement); }
  bool Contains(const TContainerNode* AElement) const { return FElements.count(AElement) > 0; }
  int32_t Count() const { return static_cast<int32_t>(FElements.size()); }

 private:
  std::unordered_set<const TContainerNode*> FElements;
};

}  // namespace xml
