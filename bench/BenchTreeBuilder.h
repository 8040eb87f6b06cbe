#pragma once
// Builds this library's tree for a benchmark input. Until the library loads documents itself, the
// input is parsed by pugixml and the tree re-created through the node API, white space between
// elements included as white-space nodes (as a load that preserves white space keeps it).
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "xml/document/XmlDocument.h"

namespace xml::bench {

inline void CopyChildren(TXmlDocument& ADoc, const pugi::xml_node& AFrom, TXmlNode* ATo) {
  // An explicit stack: inputs may nest deeply.
  std::vector<std::pair<pugi::xml_node, TXmlNode*>> Pending{{AFrom, ATo}};
  while (!Pending.empty()) {
    auto [From, To] = Pending.back();
    Pending.pop_back();
    auto Add = [&](std::unique_ptr<TXmlNode> Node) -> TXmlNode* {
      TXmlNode* Raw = Node.get();
      if (To)
        To->NodeAdd(std::move(Node));
      else
        ADoc.RootNodes().Add(std::move(Node));
      return Raw;
    };
    for (pugi::xml_node Child = From.first_child(); Child; Child = Child.next_sibling()) {
      switch (Child.type()) {
        case pugi::node_element: {
          auto Element = std::make_unique<TElement>(&ADoc);
          Element->SetName(Child.name());
          for (pugi::xml_attribute A = Child.first_attribute(); A; A = A.next_attribute())
            Element->AttributeAdd(A.name(), A.value());
          if (!Child.first_child()) Element->SetNodeClosingStyle(ncClose);
          Pending.push_back({Child, Add(std::move(Element))});
          break;
        }
        case pugi::node_pcdata: {
          const std::string Text = Child.value();
          const bool Blank = Text.find_first_not_of(" \t\r\n") == std::string::npos;
          std::unique_ptr<TCharData> Node =
              Blank ? std::make_unique<TWhiteSpace>(&ADoc) : std::make_unique<TCharData>(&ADoc);
          Node->SetValue(Text);
          Add(std::move(Node));
          break;
        }
        case pugi::node_cdata: {
          auto Node = std::make_unique<TCData>(&ADoc);
          Node->SetValue(Child.value());
          Add(std::move(Node));
          break;
        }
        case pugi::node_comment: {
          auto Node = std::make_unique<TComment>(&ADoc);
          Node->SetValue(Child.value());
          Add(std::move(Node));
          break;
        }
        case pugi::node_declaration: {
          auto Node = std::make_unique<TDeclaration>(&ADoc);
          for (pugi::xml_attribute A = Child.first_attribute(); A; A = A.next_attribute())
            Node->SetAttributeValueByName(A.name(), A.value());
          Add(std::move(Node));
          break;
        }
        case pugi::node_doctype: {
          // The internal subset is kept as one text, which writes back as it stood.
          const std::string Text = Child.value();
          const size_t Open = Text.find('[');
          auto Node = std::make_unique<TDocType>(&ADoc);
          Node->SetName(Text.substr(0, Text.find_first_of(" [")));
          if (Open != std::string::npos) {
            auto Subset = std::make_unique<TCharData>(&ADoc);
            Subset->SetCoreValue(Text.substr(Open + 1, Text.rfind(']') - Open - 1));
            Node->NodeAdd(std::move(Subset));
          }
          Add(std::move(Node));
          break;
        }
        case pugi::node_pi: {
          auto Node = std::make_unique<TInstruction>(&ADoc);
          Node->SetValue(std::string(Child.name()) + " " + Child.value());
          Add(std::move(Node));
          break;
        }
        default:
          break;
      }
    }
  }
}

// Replaces ADoc's content with the document in AText; the white space between elements is kept
// only when ADoc preserves white space, as loading does.
inline void LoadForBench(TXmlDocument& ADoc, const std::string& AText) {
  pugi::xml_document Source;
  Source.load_buffer(AText.data(), AText.size(),
                     pugi::parse_full | (ADoc.PreserveWhiteSpace() ? pugi::parse_ws_pcdata : 0));
  ADoc.RootNodes().Clear();
  ADoc.SymbolTable()->Clear();
  CopyChildren(ADoc, Source, nullptr);
}

}  // namespace xml::bench
