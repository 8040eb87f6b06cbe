#pragma once
// Helpers for tests of markup parsing: a document read from a text with its messages recorded,
// and a dump of the tree that shows each node's kind, name and stored text as the parser left
// them.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/MessageLog.h"
#include "xml/document/XmlDocument.h"
#include "xml/model/TreeWalk.h"

namespace xml::test {

struct TParseSettings {
  TXmlFormatType Format = xfCompact;
  bool Fix = false;
  bool DropComments = false;
};

// One line per node in document order, two spaces per level: "Kind [stored text]" for text
// nodes, "Attribute name=[stored value]", "Kind name" for the rest.
inline std::string DumpTree(const TXmlDocument& ADoc) {
  std::string Out;
  TNodeWalker Walker(ADoc.RootNodes());
  for (TXmlNode* Node = Walker.First(); Node; Node = Walker.Next(Node)) {
    Out.append(2 * static_cast<size_t>(Node->TreeDepth()), ' ');
    Out += Node->ElementTypeName();
    if (const TCharData* Text = Node->AsCharData())
      Out.append(" [").append(Text->StoredText()).append("]");
    else if (const TAttribute* Attribute = Node->AsAttribute())
      Out.append(" ")
          .append(Attribute->Name())
          .append("=[")
          .append(Attribute->CoreValue()->StoredText())
          .append("]");
    else
      Out.append(" ").append(Node->Name());
    Out += '\n';
  }
  return Out;
}

// A document loaded from a text, with every debug message kept as "level: text".
class TParsedDocument {
 public:
  explicit TParsedDocument(const std::string& AText, TParseSettings ASettings = {})
      : Doc(TXmlDocument::Create()) {
    Doc->SetXmlFormat(ASettings.Format);
    Doc->SetFixStructuralErrors(ASettings.Fix);
    Doc->SetDropCommentsOnParse(ASettings.DropComments);
    RecordMessages(*Doc, Logged);
    Doc->ReadFromString(AText);
    for (const TLoggedMessage& M : Logged) AllMessages.push_back(M.Line());
  }

  std::string Tree() const { return DumpTree(*Doc); }
  // The messages, without the notes on the encoding that nearly every test text causes.
  std::vector<std::string> Messages() const {
    std::vector<std::string> Result;
    for (const std::string& M : AllMessages)
      if (M != "warn: unknown encoding" && M.find("declaration with encoding") == std::string::npos)
        Result.push_back(M);
    return Result;
  }
  TXmlNode* Root(int32_t AIndex = 0) const { return Doc->RootNodes().Items(AIndex); }

  std::unique_ptr<TXmlDocument> Doc;
  std::vector<TLoggedMessage> Logged;
  std::vector<std::string> AllMessages;  // as "level: text"
};

}  // namespace xml::test
