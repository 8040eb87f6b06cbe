#pragma once
// TNodeContext: everything a node needs from the document it belongs to, as an interface that the
// document implements. The model, the parser and the writer reach the document only through it,
// so they never depend on the document class:
//
//   SymbolTable()       the table in which the node's name and value are interned
//   Settings()          the document's settings record (Settings.h), read on every use:
//                       layout (XmlFormat, EolStyle, IndentString, NodeClosingStyle,
//                       DirectCloseTag), parsing (FixStructuralErrors, DropCommentsOnParse) and
//                       typed values (FloatSignificantDigits, FloatAllowScientific,
//                       SplitSecondDigits, UseLocalBias, WriteOnDefault)
//   AbortParsing()      a handler has asked the running parse to stop
//   NotifyNodeNew, NotifyNodeLoaded, ReportProgress
//                       the document's events (HasProgressHandler spares a writer the work of
//                       finding a position nobody asked for)
//   DoDebugOut          the debug channel, inherited: a node posts its messages here
//   TreeWatch()         the observers of its trees while an operation runs (TreeWatch.h)
//   AttributeIndexOf    an index of a container's attributes by name (AttributeIndex.h)
//   NodePool()          where the nodes the library creates for it come from (NodePool.h)
//
// A node is bound to one context for its whole life (TXmlNode::Context()).
#include <cstdint>
#include <memory>

#include "xml/debug/Debug.h"
#include "xml/model/NodePool.h"
#include "xml/model/Settings.h"

namespace xml {

class TSymbolTable;
class TXmlNode;
class TContainerNode;
class TTreeWatch;
class TAttributeIndex;

class TNodeContext : public TDebugComponent {
 public:
  explicit TNodeContext(TComponent* AOwner = nullptr);
  ~TNodeContext() override;
  const char* ClassName() const override { return "TNodeContext"; }

  virtual TSymbolTable* SymbolTable() const = 0;
  virtual const TXmlSettings& Settings() const = 0;
  virtual bool AbortParsing() const = 0;

  // Each calls the document's handler, when one is assigned, with the document as sender.
  virtual void NotifyNodeNew(TXmlNode* Node) = 0;
  virtual void NotifyNodeLoaded(TXmlNode* Node) = 0;
  virtual void ReportProgress(int64_t Position) = 0;
  virtual bool HasProgressHandler() const = 0;

  // The innermost watch over this document's trees, null when none.
  TTreeWatch* TreeWatch() const { return FTreeWatch; }

  // The index of AContainer's attributes by name. The document keeps one, for the container
  // asked last; it is built here when it is another's, and dropped when the container's
  // attributes change.
  TAttributeIndex& AttributeIndexOf(const TContainerNode& AContainer);
  void DropAttributeIndex();

  // The pool of this document's nodes; it outlives the context while a node taken out of the
  // tree lives on.
  TNodePool* NodePool() const { return FNodePool.get(); }

 private:
  friend class TTreeWatch;
  TTreeWatch* FTreeWatch = nullptr;
  std::unique_ptr<TAttributeIndex> FAttributeIndex;
  struct TNodePoolRelease {
    void operator()(TNodePool* APool) const { APool->ReleaseOwner(); }
  };
  std::unique_ptr<TNodePool, TNodePoolRelease> FNodePool{TNodePool::Create()};
};

}  // namespace xml
