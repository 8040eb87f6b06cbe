#pragma once
// Small helpers shared by the model tests: building trees in code and recording the debug
// channel.
#include <string>
#include <vector>

#include "xml/document/XmlDocument.h"

namespace xml::test {

struct TDebugMessage {
  TObject* Sender;
  TWarnStyle Style;
  Utf8String Text;
};

// Records every debug message the document (and so each of its nodes) posts.
inline std::vector<TDebugMessage>& RecordDebug(TXmlDocument& ADoc,
                                               std::vector<TDebugMessage>& AInto) {
  ADoc.SetOnDebugOut([&AInto](TObject* Sender, TWarnStyle Style, const Utf8String& Text) {
    AInto.push_back({Sender, Style, Text});
  });
  return AInto;
}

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
