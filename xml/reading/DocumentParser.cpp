#include "xml/reading/DocumentParser.h"

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/TreeWalk.h"
#include "xml/model/TreeWatch.h"
#include "xml/reading/EncodingSettlement.h"
#include "xml/reading/ParseMessages.h"
#include "xml/reading/ReadingSupport.h"
#include "xml/reading/SingleTagNames.h"
#include "xml/reading/XmlParser.h"
#include "xml/unicode/Escape.h"

namespace xml {

using detail::FormatMessage;

namespace {

// What the handlers of a document parse take out of the tree while it runs: whether the
// top-level node just read is still there, and the elements recorded as left open that are gone
// (a node made later may get the same address).
class TParseRemovals : public TTreeWatch {
 public:
  TParseRemovals(TNodeContext& AContext, TSingleTagNames* ASingleTags)
      : TTreeWatch(AContext), FSingleTags(ASingleTags) {}

  // Watches ANode, a top-level node, from now on.
  void Watch(const TXmlNode* ANode) {
    FWatched = ANode;
    FWatchedGone = false;
  }
  bool WatchedGone() const { return FWatchedGone; }

  void Removing(const TXmlNode& ANode) override {
    if (&ANode == FWatched) FWatchedGone = true;
    // The parser's own moves (the repair) run with no watch inside this one; a handler runs
    // inside the watch that guards what it may not remove.
    if (FSingleTags && FSingleTags->Count() > 0 && Context().TreeWatch() != this)
      ForgetSubtree(ANode);
  }

 private:
  void ForgetSubtree(const TXmlNode& ATop) {
    WalkSubtree(ATop, [this](const TXmlNode& ANode, TWalkPlace) {
      const TContainerNode* Container = ANode.AsContainer();
      if (!Container) return TWalkOn::Over;
      FSingleTags->Remove(Container);
      return TWalkOn::Into;
    });
  }

  TSingleTagNames* FSingleTags;
  const TXmlNode* FWatched = nullptr;
  bool FWatchedGone = false;
};

}  // namespace

TNodeClass TDocumentParser::ClassOfTopLevelMarkup(TXmlParser& P, TElementType& AKind) {
  AKind = P.ReadOpenTag();
  if (AKind == xeError) {
    FContext.DoDebugOut(&FContext, wsWarn,
                        FormatMessage("illegal tag (\"%s\") at pos %d", "<", P.Position()));
    return nullptr;
  }
  if (!cNodeClass[AKind]) {
    FContext.DoDebugOut(&FContext, wsWarn,
                        FormatMessage("unsupported tag (\"%s\") at pos %d",
                                      cElementTypeNames[AKind], P.Position()));
  }
  return cNodeClass[AKind];
}

// What the top-level loop carries from one node to the next.
struct TDocumentParser::TTopLevel {
  TParseRemovals& Removals;
  // A document holds one element; text outside it is kept but cannot come from well-formed
  // markup, and neither can a second element.
  bool HasRoot = false;
  // Only a declaration that is the very first thing may name the encoding.
  bool AtStart = true;
};

void TDocumentParser::ParseDocument(TXmlParser& P, TNodeList& ARootNodes) {
  // The record of unclosed elements lives only as long as this parse, however it ends.
  std::unique_ptr<TSingleTagNames> SingleTags;
  if (FContext.Settings().FixStructuralErrors) SingleTags = std::make_unique<TSingleTagNames>();
  P.SetSingleTagNames(SingleTags.get());
  struct TForgetSingleTags {
    TXmlParser& P;
    ~TForgetSingleTags() { P.SetSingleTagNames(nullptr); }
  } ForgetSingleTags{P};

  TParseRemovals Removals(FContext, SingleTags.get());
  TTopLevel State{Removals};
  for (;;) {
    const bool TextBefore = ReadTopLevelText(P, ARootNodes);
    if (P.EndOfStream()) {
      ReportMarkupCutAtEnd(P);
      break;
    }
    const TTopLevelStep Step = ReadTopLevelNode(P, ARootNodes, State, TextBefore);
    if (Step == TTopLevelStep::Stop) return;  // stopped at once: no closing pass
    if (Step == TTopLevelStep::End) break;
  }
  if (SingleTags) CloseSingleTags(ARootNodes, *SingleTags);
}

bool TDocumentParser::ReadTopLevelText(TXmlParser& P, TNodeList& ARootNodes) {
  const Utf8String Text = P.ReadStringUntilChar('<');
  const Utf8String Kept = FContext.Settings().XmlFormat == xfPreserve ? Text : xmlTrim(Text);
  if (!xmlTrim(Text).empty())
    FContext.DoDebugOut(&FContext, wsWarn,
                        FormatMessage("text outside the root element at line %d (pos %d)",
                                      P.LineNumber(), P.Position()));
  if (!Kept.empty()) {
    // Text outside the root element is markup like the text inside it: stored as written.
    auto Created = std::make_unique<TCharData>(&FContext);
    TCharData* CharData = Created.get();
    CharData->SetStoredText(Kept);
    ARootNodes.Add(std::move(Created));
    FContext.NotifyNodeNew(CharData);
    FContext.NotifyNodeLoaded(CharData);
  }
  return !Text.empty();
}

void TDocumentParser::ReportMarkupCutAtEnd(TXmlParser& P) {
  // A "<" as the last byte begins markup that was cut off.
  if (P.Position() == 0) return;
  P.MoveBack();
  if (P.NextChar() == '<')
    FContext.DoDebugOut(&FContext, wsWarn,
                        FormatMessage("stream terminated prematurely at pos %d", P.Position()));
}

TDocumentParser::TTopLevelStep TDocumentParser::ReadTopLevelNode(TXmlParser& P,
                                                                 TNodeList& ARootNodes,
                                                                 TTopLevel& AState,
                                                                 bool ATextBefore) {
  P.MoveBack();
  P.NextChar();  // the "<" that ended the text
  const int64_t MarkupPosition = P.Position() - 1;
  const bool FirstMarkup = AState.AtStart && !ATextBefore;
  AState.AtStart = false;

  TElementType Kind = xeError;
  const TNodeClass Class = ClassOfTopLevelMarkup(P, Kind);
  if (!Class) return TTopLevelStep::Stop;

  std::unique_ptr<TXmlNode> Created = Class(&FContext);
  TXmlNode* Node = Created.get();
  ARootNodes.Add(std::move(Created));
  if (Kind != xeElement) FContext.NotifyNodeNew(Node);
  Node->ParseStream(P);
  AState.Removals.Watch(Node);
  FContext.NotifyNodeLoaded(Node);
  // The handler may have deleted it; the parse goes on with what follows.
  if (!AState.Removals.WatchedGone())
    SettleTopLevelNode(P, ARootNodes, *Node, Kind, AState.HasRoot, FirstMarkup, MarkupPosition);
  if (FContext.AbortParsing() || P.EndOfStream()) return TTopLevelStep::End;
  return TTopLevelStep::ReadOn;
}

void TDocumentParser::SettleTopLevelNode(TXmlParser& P, TNodeList& ARootNodes, TXmlNode& ANode,
                                         TElementType AKind, bool& AHasRoot, bool AFirstMarkup,
                                         int64_t AMarkupPosition) {
  if (AKind == xeElement) {
    if (AHasRoot)
      FContext.DoDebugOut(&FContext, wsWarn,
                          FormatMessage("second root element \"%s\" at line %d (pos %d)",
                                        ANode.NameView(), P.LineNumber(), P.Position()));
    AHasRoot = true;
  }
  if (ANode.ElementType() == xeDeclaration)
    detail::SettleDeclaredEncoding(P, FContext, static_cast<TDeclaration&>(ANode).Encoding(),
                                   AFirstMarkup, AMarkupPosition);
  if (ANode.ElementType() == xeComment && FContext.Settings().DropCommentsOnParse) {
    FContext.DoDebugOut(&FContext, wsInfo,
                        "option DropCommentsOnParse is true, deleting comment");
    ARootNodes.Delete(ARootNodes.IndexOf(&ANode));
  }
}

void TDocumentParser::CloseSingleTags(const TNodeList& ARootNodes,
                                      const TSingleTagNames& ALeftOpen) {
  if (ALeftOpen.Count() == 0) return;
  // Document order over the tree as it ends up: each container settles its list (the content
  // of its children left open moves out behind them) before its children are visited, so each
  // element is reported where it then stands, before the content that moved out of it.
  std::unordered_set<const TXmlNode*> Closed;
  auto LeftOpen = [&ALeftOpen](const TContainerNode& AChild) {
    return ALeftOpen.Contains(&AChild);
  };
  auto NoteClosed = [&Closed](TContainerNode& AChild) { Closed.insert(&AChild); };
  auto Visit = [&](TXmlNode& ANode, TWalkPlace) {
    // Nodes keep no source position, so the position reported is always 0.
    if (Closed.count(&ANode))
      FContext.DoDebugOut(
          &FContext, wsInfo,
          FormatMessage("correctly closed node \"%s\" at pos %d", ANode.NameView(), 0));
    TContainerNode* Container = ANode.AsContainer();
    if (!Container) return TWalkOn::Over;
    Container->HoistContentOfChildren(LeftOpen, NoteClosed);
    return TWalkOn::Into;
  };
  for (TXmlNode* Root : ARootNodes) WalkSubtree(*Root, Visit);
}

TXmlNode* TDocumentParser::ParseFragment(TXmlParser& P, TXmlNode& AParent) {
  TXmlNode* Result = nullptr;
  auto Append = [&Result, &AParent](std::unique_ptr<TXmlNode> ANewNode) {
    TXmlNode* Added = ANewNode.get();
    AParent.NodeAdd(std::move(ANewNode));
    if (!Result) Result = Added;
    return Added;
  };
  for (;;) {
    const Utf8String Text = xmlTrim(P.ReadStringUntilChar('<'));
    if (!Text.empty()) {
      auto CharData = std::make_unique<TCharData>(&FContext);
      CharData->SetValue(Text);
      Append(std::move(CharData));
    }
    if (P.EndOfStream()) break;
    P.MoveBack();
    if (P.NextChar() == '<') {
      TElementType Kind = xeError;
      const TNodeClass Class = ClassOfTopLevelMarkup(P, Kind);
      if (!Class) break;
      Append(Class(&FContext))->ParseStream(P);
    }
    if (FContext.AbortParsing() || P.EndOfStream()) break;
  }
  return Result;
}

}  // namespace xml
