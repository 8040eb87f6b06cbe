#pragma once
// Small helpers shared by the model tests: building trees in code and naming what they hold.
#include <string>
#include <vector>

#include "tests/support/MessageLog.h"
#include "xml/document/XmlDocument.h"

namespace xml::test {

inline TElement* AddElement(TXmlNode* AParent, const Utf8String& AName) {
  return static_cast<TElement*>(AParent->NodeNew(AName));
}

// The names of a node list, joined by spaces.
inline std::string Names(const TNodeRefList& ANodes) {
  std::string Result;
  for (const TXmlNode* Node : ANodes) {
    if (!Result.empty()) Result += ' ';
    Result += Node->Name();
  }
  return Result;
}

// The names of the children of a node, joined by spaces.
inline std::string ChildNames(const TXmlNode* ANode) {
  TNodeRefList Children;
  for (int32_t I = 0; I < ANode->NodeCount(); ++I) Children.push_back(ANode->Nodes(I));
  return Names(Children);
}

}  // namespace xml::test
