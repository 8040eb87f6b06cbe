// The document's top-level reading: the prolog, the root element and whatever follows it, the
// settling of the text encoding, and the closing pass of the structural repair. Also the reading
// of a markup fragment that takes the place of a node.
#include <memory>
#include <utility>

#include "xml/document/XmlDocument.h"
#include "xml/model/TreeWalk.h"
#include "xml/reading/ParseMessages.h"
#include "xml/reading/ReadingSupport.h"
#include "xml/reading/XmlParser.h"

namespace xml {

using detail::FormatMessage;

namespace {

// The top-level markup after "<": the node class to read it with, or nil after reporting why
// the parse cannot go on.
TNodeClass ClassOfTopLevelMarkup(TXmlDocument& ADoc, TXmlParser& P, TElementType& AKind) {
  AKind = P.ReadOpenTag();
  if (AKind == xeError) {
    ADoc.DoDebugOut(&ADoc, wsWarn,
                    FormatMessage("illegal tag (\"%s\") at pos %d", "<", P.Position()));
    return nullptr;
  }
  if (!cNodeClass[AKind]) {
    ADoc.DoDebugOut(&ADoc, wsWarn,
                    FormatMessage("unsupported tag (\"%s\") at pos %d", cElementTypeNames[AKind],
                                  P.Position()));
  }
  return cNodeClass[AKind];
}

}  // namespace

void TXmlDocument::ParseDocument(TXmlParser& P) {
  FAbortParsing = false;
  if (FFixStructuralErrors) FSingleTagNames = std::make_unique<TSingleTagNames>();
  // The record of unclosed elements lives only as long as this parse, however it ends.
  struct TDiscardSingleTags {
    std::unique_ptr<TSingleTagNames>& Names;
    ~TDiscardSingleTags() { Names.reset(); }
  } DiscardSingleTags{FSingleTagNames};

  P.ReadBOM();
  FExternalBomInfo = P.BomInfo();

  for (;;) {
    const Utf8String Text = P.ReadStringUntilChar('<');
    const Utf8String Kept = PreserveWhiteSpace() ? Text : xmlTrim(Text);
    if (!Kept.empty()) {
      // Text outside the root element is taken as plain text: it is escaped on the way in.
      auto Created = std::make_unique<TCharData>(this);
      TCharData* CharData = Created.get();
      CharData->SetValue(Kept);
      FRootNodes.Add(std::move(Created));
      NotifyNodeNew(CharData);
      NotifyNodeLoaded(CharData);
    }
    if (P.EndOfStream()) break;
    P.MoveBack();
    P.NextChar();  // the "<" that ended the text

    TElementType Kind = xeError;
    const TNodeClass Class = ClassOfTopLevelMarkup(*this, P, Kind);
    if (!Class) return;  // stopped at once: no closing pass

    std::unique_ptr<TXmlNode> Created = Class(this);
    TXmlNode* Node = Created.get();
    FRootNodes.Add(std::move(Created));
    if (Kind != xeElement) NotifyNodeNew(Node);
    Node->ParseStream(P);
    NotifyNodeLoaded(Node);

    if (Node->ElementType() == xeDeclaration) {
      // The declaration names the encoding of the rest: the chunk being read is decoded again.
      const Utf8String Charset = static_cast<TDeclaration*>(Node)->Encoding();
      P.SetEncoding(xmlCharsetToStringEncoding(Charset));
      P.SetCodePage(xmlCharsetToCodepage(Charset, 65001));
      DoDebugOut(
          this, wsInfo,
          FormatMessage("declaration with encoding \"%s\" and codepage %d", Charset, P.CodePage()));
    }
    if (Node->ElementType() == xeComment && FDropCommentsOnParse) {
      DoDebugOut(this, wsInfo, "option DropCommentsOnParse is true, deleting comment");
      FRootNodes.Delete(FRootNodes.IndexOf(Node));
    }
    if (FAbortParsing || P.EndOfStream()) break;
  }
  if (FFixStructuralErrors) CloseSingleTags();
}

void TXmlDocument::CloseSingleTags() {
  if (!FSingleTagNames || FSingleTagNames->Count() == 0) return;
  TNodeWalker Walker(FRootNodes);
  for (TXmlNode* Node = Walker.First(); Node; Node = Walker.Next(Node)) {
    TContainerNode* Container = Node->AsContainer();
    TXmlNode* Parent = Node->Parent();
    if (!Container || !Parent || !FSingleTagNames->Contains(Container->Name())) continue;
    // The content (not the attributes) moves out behind the element, in its order; the walk
    // then visits the moved nodes as the element's next siblings.
    const int32_t Index = Parent->NodeIndexOf(Container);
    bool Moved = false;
    for (int32_t I = Container->NodeCount() - 1; I >= Container->DirectNodeCount(); --I) {
      Parent->NodeInsert(Index + 1, Container->NodeExtract(Container->Nodes(I)));
      Moved = true;
    }
    // Nodes keep no source position, so the position reported is always 0.
    if (Moved)
      DoDebugOut(this, wsInfo,
                 FormatMessage("correctly closed node \"%s\" at pos %d", Container->Name(), 0));
  }
}

TXmlNode* TXmlDocument::ParseSubstituteContentFromNode(TXmlNode* ANode,
                                                       const Utf8String& ASubstitute) {
  if (!ANode || !ANode->Parent()) return nullptr;
  TXmlNode* Parent = ANode->Parent();
  Parent->NodeRemove(ANode);

  const TNodePoolScope PoolScope(FNodePool.get());
  TStringStream Source(ASubstitute);
  TXmlParser P(this, Source, 256);
  FAbortParsing = false;
  // A fragment is UTF-8 and has no byte-order mark to look for.
  P.DecodeLatestChunk();

  TXmlNode* Result = nullptr;
  auto Append = [&Result, Parent](std::unique_ptr<TXmlNode> ANewNode) {
    TXmlNode* Added = ANewNode.get();
    Parent->NodeAdd(std::move(ANewNode));
    if (!Result) Result = Added;
    return Added;
  };
  for (;;) {
    const Utf8String Text = xmlTrim(P.ReadStringUntilChar('<'));
    if (!Text.empty()) {
      auto CharData = std::make_unique<TCharData>(this);
      CharData->SetValue(Text);
      Append(std::move(CharData));
    }
    if (P.EndOfStream()) break;
    P.MoveBack();
    if (P.NextChar() == '<') {
      TElementType Kind = xeError;
      const TNodeClass Class = ClassOfTopLevelMarkup(*this, P, Kind);
      if (!Class) break;
      Append(Class(this))->ParseStream(P);
    }
    if (FAbortParsing || P.EndOfStream()) break;
  }
  return Result;
}

}  // namespace xml
