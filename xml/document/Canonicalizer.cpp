#include "xml/document/Canonicalizer.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "xml/debug/Errors.h"
#include "xml/document/CanonicalizerEntities.h"
#include "xml/document/Document.h"
#include "xml/model/TreeWatch.h"
#include "xml/reading/ParseMessages.h"

namespace xml {

using detail::FormatMessage;

namespace {

// Only element text takes the content of entities. Comments, CDATA sections and instructions
// hold "&" as text of their own, the bodies of DTD declarations are markup of the DTD, and
// top-level text has no element to take the content.
bool TakesEntityContent(const TXmlNode& ANode) {
  const TXmlNode* Parent = ANode.Parent();
  return ANode.ElementType() == xeCharData && Parent && Parent->ElementType() == xeElement;
}

// The start of AText for a message: long texts are cut at a character boundary.
Utf8String Shown(std::string_view AText) {
  constexpr size_t cShown = 40;
  if (AText.size() <= cShown) return Utf8String(AText);
  size_t End = cShown;
  while (End > 0 && (static_cast<unsigned char>(AText[End]) & 0xC0) == 0x80) --End;
  return Utf8String(AText.substr(0, End)) + "...";
}

// The nodes a run is working in: the containers it walks and the texts it replaces. An event
// handler that runs while a text is read must not take them out of the tree under the run.
class TNodesInWork : public TTreeWatch {
 public:
  using TTreeWatch::TTreeWatch;
  void Removing(const TXmlNode& ANode) override {
    if (!FOwnChange && FNodes.count(&ANode))
      throw EXmlError("cannot remove a node while it is being read or written");
  }
  void Hold(const TXmlNode* ANode) { FNodes.insert(ANode); }
  void Release(const TXmlNode* ANode) { FNodes.erase(ANode); }

  // While the run itself replaces texts.
  class TOwnChange {
   public:
    explicit TOwnChange(TNodesInWork& AWatch) : FWatch(AWatch) { FWatch.FOwnChange = true; }
    ~TOwnChange() { FWatch.FOwnChange = false; }
    TOwnChange(const TOwnChange&) = delete;
    TOwnChange& operator=(const TOwnChange&) = delete;

   private:
    TNodesInWork& FWatch;
  };

 private:
  std::unordered_set<const TXmlNode*> FNodes;
  bool FOwnChange = false;
};

enum class TOutcome { Unchanged, Replaced, Stopped };

// One run over one document. The walk goes through the tree in document order with a stack of
// its own; before it enters an element, the texts among the element's children that refer to
// entities are replaced, all in one pass over the children, by the nodes read from them. What
// is read from a text lies one expansion deeper than the text; the walk knows how deep each
// container lies from the container it came through, so depth costs nothing per level.
class TCanonicalRun {
 public:
  TCanonicalRun(TXmlCanonicalizer& ACanonicalizer, TXmlDocument& AXml)
      : FCanonicalizer(ACanonicalizer), FXml(AXml), FInWork(AXml) {}

  void Run() {
    TNodeList& Roots = FXml.RootNodes();
    if (Roots.Count() > 0 && Roots.Items(0)->ElementType() == xeDeclaration) Roots.Delete(0);
    FEntities = std::make_unique<detail::TCanonicalEntities>(FXml);

    bool Complete = true;
    for (int32_t I = 0; Complete && I < Roots.Count(); ++I) Complete = Walk(*Roots.Items(I));

    FCanonicalizer.DoDebugOut(
        &FCanonicalizer, wsInfo,
        FormatMessage("total node count: %d, chardata count: %d, references count: %d", FNodeCount,
                      FCharDataCount, FReferencesCount));
    if (Complete) FCanonicalizer.DoDebugOut(&FCanonicalizer, wsInfo, "C14N created");
  }

 private:
  struct TFrame {
    TXmlNode* Node;
    int32_t Next;   // the child to visit next
    int32_t Depth;  // expansions deep
  };

  // Walks ARoot and everything below it; false when the run stopped.
  bool Walk(TXmlNode& ARoot) {
    Count(ARoot);
    std::vector<TFrame> Frames;
    if (!Enter(ARoot, 0, Frames)) return false;
    while (!Frames.empty()) {
      TFrame& Top = Frames.back();
      TXmlNode* Child = Top.Node->Nodes(Top.Next++);
      if (!Child) {
        FInWork.Release(Top.Node);
        Frames.pop_back();
        continue;
      }
      Count(*Child);
      const int32_t Depth = DepthOf(*Child, Top.Depth);
      if (!Enter(*Child, Depth, Frames)) return false;
    }
    return true;
  }

  // Puts a container on the walk's stack, once the texts among its children are replaced.
  bool Enter(TXmlNode& ANode, int32_t ADepth, std::vector<TFrame>& AFrames) {
    TContainerNode* Container = ANode.AsContainer();
    if (!Container) return true;
    FInWork.Hold(Container);
    AFrames.push_back({Container, 0, ADepth});
    return Container->ElementType() != xeElement || ReplaceTexts(*Container, ADepth);
  }

  // A container read from a text lies one expansion deeper than the text; any other one as
  // deep as the container it is in.
  int32_t DepthOf(const TXmlNode& ANode, int32_t AParentDepth) {
    if (FDepths.empty()) return AParentDepth;
    const auto Found = FDepths.find(&ANode);
    if (Found == FDepths.end()) return AParentDepth;
    const int32_t Depth = Found->second;
    FDepths.erase(Found);  // each is visited once
    return Depth;
  }

  void Count(TXmlNode& ANode) {
    ++FNodeCount;
    const TCharData* Text = ANode.AsCharData();
    if (!Text) return;
    ++FCharDataCount;
    if (Text->HasNonStandardReferences()) ++FReferencesCount;
  }

  // Replaces every text among AContainer's children that refers to an entity, in one pass over
  // the children; false when the run stopped (the texts replaced before the stop stay
  // replaced).
  bool ReplaceTexts(TContainerNode& AContainer, int32_t ADepth) {
    std::vector<TContainerNode::TChildReplacement> Replacements;
    bool Complete = true;
    for (int32_t I = 0; I < AContainer.NodeCount(); ++I) {
      TXmlNode* Child = AContainer.Nodes(I);
      if (!TakesEntityContent(*Child)) continue;
      FInWork.Hold(Child);
      std::unique_ptr<TContainerNode> Content;
      const TOutcome Outcome = Expand(static_cast<TCharData&>(*Child), ADepth, Content);
      if (Outcome == TOutcome::Stopped) {
        Complete = false;
        break;
      }
      if (Outcome == TOutcome::Replaced) {
        Count(*Child);
        Replacements.push_back({Child, std::move(Content)});
      } else {
        FInWork.Release(Child);
      }
    }
    if (Replacements.empty()) return Complete;
    const TNodesInWork::TOwnChange OwnChange(FInWork);
    for (const auto& Replacement : Replacements) FInWork.Release(Replacement.Child);
    AContainer.NodesReplace(std::move(Replacements));
    return Complete;
  }

  // Reads the text AText, ADepth expansions deep, with its references to entities replaced:
  // AContent receives the nodes read, their own texts already replaced in turn.
  TOutcome Expand(TCharData& AText, int32_t ADepth, std::unique_ptr<TContainerNode>& AContent) {
    const Utf8String Stored = AText.StoredText();
    Utf8String Substitute;
    const TOutcome Outcome = Substituted(Stored, ADepth, Substitute);
    if (Outcome != TOutcome::Replaced) return Outcome;

    FXml.SetAbortParsing(false);
    bool Complete = false;
    std::unique_ptr<TElement> Content = detail::ReadContent(FXml, Substitute, Complete);
    // A handler that stops the reading leaves the nodes read so far in the text's place.
    if (!Complete && !FXml.AbortParsing()) {
      Fail(
          FormatMessage("text \"%s\" does not read as markup once its entities are replaced, "
                        "canonicalization stopped",
                        Shown(Stored)));
      return TOutcome::Stopped;
    }
    for (int32_t I = 0; I < Content->NodeCount(); ++I)
      if (Content->Nodes(I)->AsContainer()) FDepths[Content->Nodes(I)] = ADepth + 1;
    if (!ReplaceTexts(*Content, ADepth + 1)) return TOutcome::Stopped;
    AContent = std::move(Content);
    return TOutcome::Replaced;
  }

  // AResult: AText (stored, as markup) with every reference to an entity that has a replacement
  // text replaced by that text; every other reference (characters, the predefined ones, names
  // nothing declares) stays as it stands. Unchanged when no reference was replaced, Stopped
  // (after the message) when a limit is reached or an entity's text is not well-formed.
  TOutcome Substituted(std::string_view AText, int32_t ADepth, Utf8String& AResult) {
    bool Any = false;
    size_t Copied = 0;
    for (size_t Amp = AText.find('&'); Amp != std::string_view::npos;
         Amp = AText.find('&', Amp + 1)) {
      // A "&" that has no ";" before the next "&" begins no reference.
      const size_t End = AText.find_first_of("&;", Amp + 1);
      if (End == std::string_view::npos) break;
      if (AText[End] != ';') continue;
      const std::string_view Name = AText.substr(Amp + 1, End - Amp - 1);
      detail::TCanonicalEntities::TEntity* Entity = FEntities->Find(Name);
      if (!Entity) continue;
      if (!Any && ADepth >= TXmlCanonicalizer::cMaxExpansionDepth) {
        Fail(FormatMessage(
            "entity references nested deeper than %d levels, canonicalization stopped",
            TXmlCanonicalizer::cMaxExpansionDepth));
        return TOutcome::Stopped;
      }
      Any = true;
      if (const Utf8String& Fault = FEntities->FaultOf(*Entity); !Fault.empty()) {
        Fail(FormatMessage("entity \"%s\" does not read as markup (%s), canonicalization stopped",
                           Name, Fault));
        return TOutcome::Stopped;
      }
      FExpandedBytes += static_cast<int64_t>(Entity->Text.size());
      if (FExpandedBytes > TXmlCanonicalizer::cMaxExpansionBytes) {
        Fail(FormatMessage("entity text beyond %d bytes, canonicalization stopped",
                           TXmlCanonicalizer::cMaxExpansionBytes));
        return TOutcome::Stopped;
      }
      AResult.append(AText.substr(Copied, Amp - Copied)).append(Entity->Text);
      Copied = End + 1;
      Amp = End;
    }
    if (!Any) return TOutcome::Unchanged;
    AResult.append(AText.substr(Copied));
    return TOutcome::Replaced;
  }

  void Fail(const Utf8String& AMessage) {
    FCanonicalizer.DoDebugOut(&FCanonicalizer, wsFail, AMessage);
  }

  TXmlCanonicalizer& FCanonicalizer;
  TXmlDocument& FXml;
  TNodesInWork FInWork;
  std::unique_ptr<detail::TCanonicalEntities> FEntities;
  // Containers read from texts, not visited yet, and how many expansions deep they lie.
  std::unordered_map<const TXmlNode*, int32_t> FDepths;
  int64_t FExpandedBytes = 0;
  int32_t FNodeCount = 0;
  int32_t FCharDataCount = 0;
  int32_t FReferencesCount = 0;
};

}  // namespace

void TXmlCanonicalizer::Canonicalize(TXmlDocument& AXml) {
  TCanonicalRun(*this, AXml).Run();
}

void TXmlDocument::Canonicalize() {
  // Released on every way out, also when reading a substitute raises.
  const auto Canonicalizer = std::make_unique<TXmlCanonicalizer>(this);
  Canonicalizer->Canonicalize(*this);
}

}  // namespace xml
