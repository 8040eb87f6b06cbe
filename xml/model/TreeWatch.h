#pragma once
// TTreeWatch: an observer of the trees of one document for the length of an operation whose
// callbacks may change them, such as a parse (its event handlers) or a walk (its callback). The
// node lists tell every watch of their document which nodes they gain and lose, and the nodes
// which of them the parser has finished; a watch may refuse a removal by raising before anything
// has changed.
//
// Watches are installed and removed in nested order (a watch is a scope object); the innermost
// is told first. Tearing down the subtree of a removed node tells nobody: its top was reported.
#include "xml/model/NodeContext.h"

namespace xml {

class TXmlNode;
class TNodeList;

class TTreeWatch {
 public:
  // Installs the watch on AContext until it is destroyed.
  explicit TTreeWatch(TNodeContext& AContext);
  virtual ~TTreeWatch();
  TTreeWatch(const TTreeWatch&) = delete;
  TTreeWatch& operator=(const TTreeWatch&) = delete;

  // ANode has just been put into a node list.
  virtual void Added(const TXmlNode& /*ANode*/) {}
  // ANode is about to leave its list: deleted, extracted, or cleared away with the list. Raising
  // refuses the removal.
  virtual void Removing(const TXmlNode& /*ANode*/) {}
  // AList has just lost all its items (after Removing of each).
  virtual void Cleared(const TNodeList& /*AList*/) {}
  // The parser has read ANode to its end (it reports its progress).
  virtual void Finished(const TXmlNode& /*ANode*/) {}

  TNodeContext& Context() const { return FContext; }

  // Tell every watch of ANode's document; nothing happens when it has none.
  static void NoteAdded(const TXmlNode& ANode);
  static void NoteRemoving(const TXmlNode& ANode);
  static void NoteCleared(TNodeContext& AContext, const TNodeList& AList);
  static void NoteFinished(const TXmlNode& ANode);

 private:
  TNodeContext& FContext;
  TTreeWatch* FOuter;
};

// For the length of a handler that runs while a node is read or written (the document's
// OnNodeNew, OnNodeLoaded and OnProgress): the reader or writer goes on with the node (when
// AKeepsNode) and with every node that contains it afterwards, so taking one of them out of the
// tree is refused with EXmlError "cannot remove a node while it is being read or written".
class TNodeInUse : public TTreeWatch {
 public:
  TNodeInUse(TNodeContext& AContext, const TXmlNode* ANode, bool AKeepsNode)
      : TTreeWatch(AContext), FNode(ANode), FKeepsNode(AKeepsNode) {}
  void Removing(const TXmlNode& ARemoved) override;

 private:
  const TXmlNode* FNode;
  bool FKeepsNode;
};

}  // namespace xml
