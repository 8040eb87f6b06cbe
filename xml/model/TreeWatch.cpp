/*
 * Keeps a document's watches as a chain through the watches themselves. The context holds the
 * innermost watch, each watch holds the one it replaced, and every Note function walks that chain
 * outward. The destructor puts back the watch it replaced, so watches must end in the reverse
 * order of their start.
 */
#include "xml/model/TreeWatch.h"

#include "xml/debug/Errors.h"
#include "xml/model/Node.h"

namespace xml {

TTreeWatch::TTreeWatch(TNodeContext& AContext) : FContext(AContext), FOuter(AContext.FTreeWatch) {
  AContext.FTreeWatch = this;
}

TTreeWatch::~TTreeWatch() {
  FContext.FTreeWatch = FOuter;
}

void TTreeWatch::NoteAdded(const TXmlNode& ANode) {
  for (TTreeWatch* W = ANode.Context().TreeWatch(); W; W = W->FOuter) W->Added(ANode);
}

void TTreeWatch::NoteRemoving(const TXmlNode& ANode) {
  for (TTreeWatch* W = ANode.Context().TreeWatch(); W; W = W->FOuter) W->Removing(ANode);
}

void TTreeWatch::NoteCleared(TNodeContext& AContext, const TNodeList& AList) {
  for (TTreeWatch* W = AContext.TreeWatch(); W; W = W->FOuter) W->Cleared(AList);
}

void TTreeWatch::NoteFinished(const TXmlNode& ANode) {
  for (TTreeWatch* W = ANode.Context().TreeWatch(); W; W = W->FOuter) W->Finished(ANode);
}

void TNodeInUse::Removing(const TXmlNode& ARemoved) {
  if (!FNode) return;
  // With AKeepsNode false, the walk begins at FNode's parent, so FNode itself may still be removed
  // and only its ancestors are refused.
  for (const TXmlNode* N = FKeepsNode ? FNode : FNode->Parent(); N; N = N->Parent())
    if (N == &ARemoved) throw EXmlError("cannot remove a node while it is being read or written");
}

}  // namespace xml
