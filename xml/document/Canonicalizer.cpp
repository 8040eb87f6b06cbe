#include "xml/document/Canonicalizer.h"

#include <memory>
#include <unordered_map>

#include "xml/document/Document.h"
#include "xml/model/DocType.h"
#include "xml/model/Entities.h"
#include "xml/reading/ParseMessages.h"
#include "xml/unicode/Escape.h"

namespace xml {

using detail::FormatMessage;

namespace {

// The text without the double quotes around it: an entity declared with one literal reads with
// its quotes. Text that does not begin with a quote stays as it is. Otherwise the quoted string
// at its start, with each doubled quote inside made single, is the result and whatever follows
// its closing quote is dropped; but the text stays as it is when that string is empty or has no
// closing quote, unless the text ends with a quote.
Utf8String DequotedText(const Utf8String& AText) {
  if (AText.empty() || AText.front() != '"') return AText;
  Utf8String Quoted;
  bool Closed = false;
  for (size_t I = 1; I < AText.size(); ++I) {
    if (AText[I] != '"') {
      Quoted += AText[I];
    } else if (I + 1 < AText.size() && AText[I + 1] == '"') {
      Quoted += '"';
      ++I;
    } else {
      Closed = true;
      break;
    }
  }
  if ((Quoted.empty() || !Closed) && AText.back() != '"') return AText;
  return Quoted;
}

// Only element text takes the content of entities. Comments, CDATA sections and instructions
// hold "&" as text of their own, the bodies of DTD declarations are markup of the DTD, and
// top-level text has no parent to take the content.
bool TakesEntityContent(const TXmlNode& ANode) {
  const TXmlNode* Parent = ANode.Parent();
  return ANode.ElementType() == xeCharData && Parent && Parent->ElementType() == xeElement;
}

// How many expansions deep each node lies: the nodes read from the text of a node at depth n
// lie at depth n + 1, with everything inside them; the document's own nodes at depth 0.
class TExpansionDepths {
 public:
  int32_t Of(const TXmlNode* ANode) const {
    if (FDepths.empty()) return 0;
    for (const TXmlNode* Node = ANode; Node; Node = Node->Parent())
      if (auto Found = FDepths.find(Node); Found != FDepths.end()) return Found->second;
    return 0;
  }
  void Record(const TXmlNode* ANode, int32_t ADepth) { FDepths[ANode] = ADepth; }
  // Before ANode is destroyed: its address may come back for a new node.
  void Forget(const TXmlNode* ANode) { FDepths.erase(ANode); }

 private:
  std::unordered_map<const TXmlNode*, int32_t> FDepths;
};

// One run over one document.
class TCanonicalRun {
 public:
  TCanonicalRun(TXmlCanonicalizer& ACanonicalizer, TXmlDocument& AXml)
      : FCanonicalizer(ACanonicalizer), FXml(AXml) {}

  void Run() {
    TNodeList& Roots = FXml.RootNodes();
    if (Roots.Count() > 0 && Roots.Items(0)->ElementType() == xeDeclaration) Roots.Delete(0);
    CollectEntities();

    bool Complete = true;
    for (TXmlNode* Node = FXml.FindFirst(); Node; Node = FXml.FindNext(Node)) {
      ++FNodeCount;
      TCharData* Text = Node->AsCharData();
      if (!Text) continue;
      ++FCharDataCount;
      if (!Text->HasNonStandardReferences()) continue;
      ++FReferencesCount;
      if (!TakesEntityContent(*Text)) continue;
      if (!Expand(Node)) {
        Complete = false;
        break;
      }
    }

    FCanonicalizer.DoDebugOut(
        &FCanonicalizer, wsInfo,
        FormatMessage("total node count: %d, chardata count: %d, references count: %d", FNodeCount,
                      FCharDataCount, FReferencesCount));
    if (Complete) FCanonicalizer.DoDebugOut(&FCanonicalizer, wsInfo, "C14N created");
  }

 private:
  void CollectEntities() {
    const TDocType* DocType = FXml.DocType();
    if (!DocType) return;
    for (TXmlNode* Child : DocType->Nodes())
      if (dynamic_cast<TDtdEntity*>(Child)) FEntities.push_back(Child);
  }

  // Replaces the text ANode by the nodes read from its resolved text, unless no reference of it
  // names a declared entity; ANode becomes the first node read, or null when none was. Returns
  // false, after saying why at wsFail, when the expansion would pass a limit; ANode stays then.
  bool Expand(TXmlNode*& ANode) {
    const int32_t Depth = FDepths.Of(ANode);
    if (Depth >= TXmlCanonicalizer::cMaxExpansionDepth) {
      Fail(FormatMessage("entity references nested deeper than %d levels, canonicalization stopped",
                         TXmlCanonicalizer::cMaxExpansionDepth));
      return false;
    }
    bool Resolved = false;
    bool OverLimit = false;
    const Utf8String Substitute = ResolvedText(*ANode->AsCharData(), Resolved, OverLimit);
    if (OverLimit) {
      Fail(FormatMessage("entity text beyond %d bytes, canonicalization stopped",
                         TXmlCanonicalizer::cMaxExpansionBytes));
      return false;
    }
    // Without a declared entity the text would only lose its character references.
    if (!Resolved) return true;

    TXmlNode* Parent = ANode->Parent();
    const int32_t FirstNew = Parent->NodeCount() - 1;  // where the appended nodes start
    FDepths.Forget(ANode);
    ANode = FXml.ParseSubstituteContentFromNode(ANode, Substitute);
    for (int32_t Index = FirstNew; Index < Parent->NodeCount(); ++Index)
      FDepths.Record(Parent->Nodes(Index), Depth + 1);
    return true;
  }

  // The text of AText with the references to declared entities (and the predefined ones)
  // resolved, then without the quotes an entity's literal brings along. Resolved tells whether a
  // declared entity was found; OverLimit whether the entity text inserted so far passed the
  // limit, in which case no more is inserted.
  Utf8String ResolvedText(const TCharData& AText, bool& Resolved, bool& OverLimit) {
    const auto Lookup = [this, &Resolved, &OverLimit](const Utf8String& AReference) {
      if (OverLimit) return Utf8String();
      Utf8String Value = xmlLookupEntityValue(AReference, FEntities);
      if (Value.empty()) return Value;
      Resolved = true;
      FExpandedBytes += static_cast<int64_t>(Value.size());
      if (FExpandedBytes > TXmlCanonicalizer::cMaxExpansionBytes) {
        OverLimit = true;
        return Utf8String();
      }
      return Value;
    };
    bool NonStandard = false;
    return DequotedText(xmlReplaceReferences(AText.GetCoreValue(), NonStandard, Lookup));
  }

  void Fail(const Utf8String& AMessage) {
    FCanonicalizer.DoDebugOut(&FCanonicalizer, wsFail, AMessage);
  }

  TXmlCanonicalizer& FCanonicalizer;
  TXmlDocument& FXml;
  TNodeRefList FEntities;
  TExpansionDepths FDepths;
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
