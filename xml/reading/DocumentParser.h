#pragma once
// The top-level reading of a document: the prolog, the root element and whatever follows it, the
// settling of the text encoding from the declaration, and the closing pass of the structural
// repair; and the reading of a markup fragment that takes the place of a node. The document
// calls it with a parser over its source; it reaches the document only through the nodes'
// context (its settings, its events, its debug channel).
#include <cstdint>

#include "xml/base/Types.h"
#include "xml/model/Node.h"
#include "xml/model/NodeList.h"

namespace xml {

class TXmlParser;
class TSingleTagNames;

class TDocumentParser {
 public:
  explicit TDocumentParser(TNodeContext& AContext) : FContext(AContext) {}

  // Reads the text of P, whose byte-order mark has been read, appending the top-level nodes to
  // ARootNodes. A declaration switches P to the encoding it names. Malformed markup is reported
  // on the debug channel and ends or shortens the parse; the parse also ends when a handler
  // sets AbortParsing.
  void ParseDocument(TXmlParser& P, TNodeList& ARootNodes);
  // Reads the markup of P (UTF-8, decoded already) and appends its nodes to AParent; text
  // between them is trimmed. Returns the first node appended, or null.
  TXmlNode* ParseFragment(TXmlParser& P, TXmlNode& AParent);

 private:
  enum class TTopLevelStep : uint8_t {
    ReadOn,  // the next text and node follow
    End,     // the parse is over; the closing pass follows
    Stop,    // the parse stops at once, without the closing pass
  };
  struct TTopLevel;

  // The text before the next "<" or the end, kept as a node when it is not empty (after
  // trimming, unless the layout is preserved). True when any text was read.
  bool ReadTopLevelText(TXmlParser& P, TNodeList& ARootNodes);
  // At the end of the stream: reports a "<" that was the last byte.
  void ReportMarkupCutAtEnd(TXmlParser& P);
  // The node whose "<" ends the text just read, with its events, and what the loop does next.
  TTopLevelStep ReadTopLevelNode(TXmlParser& P, TNodeList& ARootNodes, TTopLevel& AState,
                                 bool ATextBefore);
  // What a top-level node that its handler left in place means for the document: a second
  // root, the encoding a declaration names, a comment to drop.
  void SettleTopLevelNode(TXmlParser& P, TNodeList& ARootNodes, TXmlNode& ANode,
                          TElementType AKind, bool& AHasRoot, bool AFirstMarkup,
                          int64_t AMarkupPosition);
  // The node class to read the top-level markup after "<" with, or null after reporting why the
  // parse cannot go on.
  TNodeClass ClassOfTopLevelMarkup(TXmlParser& P, TElementType& AKind);
  // After a repairing parse: moves the content of every element recorded as left open out
  // behind it, in time linear in the size of the tree.
  void CloseSingleTags(const TNodeList& ARootNodes, const TSingleTagNames& ALeftOpen);

  TNodeContext& FContext;
};

}  // namespace xml
