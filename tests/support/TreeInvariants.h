#pragma once
// The invariants every document tree keeps, however it was built (parsed, loaded from the binary
// form, edited in code). Tests and fuzz targets check them after a load:
//   - a root node has no parent; every child has its container as parent;
//   - every node belongs to the document (its owner is the document);
//   - a container's direct-node count lies within its children, and its value index is -1 or
//     names one of its children that is text (character data or CDATA);
//   - an attribute's value node has the attribute as parent; quote styles are valid;
//   - every symbol identifier a node holds names a symbol of the document's table.
// Needs no test framework: a fuzz target uses it as it is.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "xml/document/XmlDocument.h"

namespace xml::test {

namespace detail {

inline std::string Where(const TXmlNode& ANode) {
  return std::string(ANode.ElementTypeName()) + " at depth-first position ";
}

// The symbol identifiers ANode holds, with their roles.
inline std::vector<std::pair<const char*, int32_t>> SymbolIDsOf(const TXmlNode& ANode) {
  if (const TElement* Element = ANode.AsElement()) return {{"name", Element->NameID()}};
  if (const TAttribute* Attribute = ANode.AsAttribute())
    return {{"name", Attribute->NameID()}, {"value", Attribute->CoreValue()->ValueID()}};
  if (const auto* DocType = dynamic_cast<const TDocType*>(&ANode))
    return {{"name", DocType->NameID()},
            {"external identifier", DocType->ExternalID()->ValueID()},
            {"system literal", DocType->SystemLiteral()->ValueID()},
            {"public identifier", DocType->PubIDLiteral()->ValueID()}};
  if (const TCharData* Text = ANode.AsCharData()) return {{"text", Text->ValueID()}};
  return {};
}

// The first fault of ANode itself (not of its children), or empty.
inline std::string NodeFault(const TXmlDocument& ADoc, const TXmlNode& ANode,
                             const TXmlNode* AParent) {
  if (ANode.Parent() != AParent) return "parent link does not name its container";
  if (ANode.DebugOwner() != &ADoc) return "belongs to another owner";
  const int32_t SymbolCount = ADoc.SymbolTable()->SymbolCount();
  for (const auto& [Role, ID] : SymbolIDsOf(ANode))
    if (ID < 0 || ID > SymbolCount)
      return std::string(Role) + " identifier " + std::to_string(ID) + " not in the table of " +
             std::to_string(SymbolCount);
  if (const TAttribute* Attribute = ANode.AsAttribute()) {
    if (Attribute->CoreValue()->Parent() != Attribute) return "value node not linked to it";
    if (Attribute->CoreValue()->QuoteStyle() > qsApos) return "invalid quote style";
  }
  if (const auto* Quoted = dynamic_cast<const TQuotedText*>(&ANode))
    if (Quoted->QuoteStyle() > qsApos) return "invalid quote style";
  if (const TContainerNode* Container = ANode.AsContainer()) {
    const int32_t Count = Container->NodeCount();
    if (Container->DirectNodeCount() < 0 || Container->DirectNodeCount() > Count)
      return "direct node count " + std::to_string(Container->DirectNodeCount()) + " outside " +
             std::to_string(Count) + " children";
    const int32_t ValueIndex = Container->ValueIndex();
    if (ValueIndex < -1 || ValueIndex >= Count)
      return "value index " + std::to_string(ValueIndex) + " outside " + std::to_string(Count) +
             " children";
    if (ValueIndex >= 0) {
      const TElementType Kind = Container->Nodes(ValueIndex)->ElementType();
      if (Kind != xeCharData && Kind != xeCData)
        return std::string("value index names a ") + cElementTypeNames[Kind];
    }
  }
  return {};
}

}  // namespace detail

// The first invariant ADoc's tree breaks, with the node that breaks it; empty when it is sound.
// Walks without recursion, so trees of any depth are checked.
inline std::string TreeFault(const TXmlDocument& ADoc) {
  struct TFrame {
    const TXmlNode* Node;
    int32_t Next;  // the child to visit next
  };
  std::vector<TFrame> Stack;
  int64_t Position = 0;
  auto Visit = [&](const TXmlNode& ANode, const TXmlNode* AParent) {
    std::string Fault = detail::NodeFault(ADoc, ANode, AParent);
    if (!Fault.empty()) return detail::Where(ANode) + std::to_string(Position) + ": " + Fault;
    ++Position;
    Stack.push_back({&ANode, 0});
    return std::string();
  };
  for (const TXmlNode* Root : ADoc.RootNodes()) {
    if (std::string Fault = Visit(*Root, nullptr); !Fault.empty()) return Fault;
    while (!Stack.empty()) {
      TFrame& Top = Stack.back();
      if (Top.Next >= Top.Node->NodeCount()) {
        Stack.pop_back();
        continue;
      }
      const TXmlNode* Parent = Top.Node;
      const TXmlNode* Child = Parent->Nodes(Top.Next++);
      if (std::string Fault = Visit(*Child, Parent); !Fault.empty()) return Fault;
    }
  }
  return {};
}

}  // namespace xml::test
