// Finding nodes: by name among the children, by name or absolute path below a node, by
// attribute value; sorting children and pruning empty nodes. The walks over descendants are
// WalkSubtree's (TreeWalk.h).
#include <string_view>
#include <utility>
#include <vector>

#include "xml/encoding/Encodings.h"
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/Node.h"
#include "xml/model/StableSort.h"
#include "xml/model/TreeWalk.h"

namespace xml {

namespace {

// Number of "/" characters in the UTF-16 form of a UTF-8 text.
int32_t CountSlashes16(std::string_view S) {
  bool Ascii = true;
  int32_t Slashes = 0;
  for (char C : S) {
    if (static_cast<unsigned char>(C) >= 0x80) Ascii = false;
    if (C == '/') ++Slashes;
  }
  if (Ascii) return Slashes;
  Slashes = 0;
  for (char16_t C : xmlUtf8ToUtf16(Utf8String(S)))
    if (C == u'/') ++Slashes;
  return Slashes;
}

// An absolute path matches a node's full path only when both have as many "/" characters in
// their UTF-16 forms: the name comparison neither ignores nor case-folds "/". A walk uses that to
// leave subtrees whose paths already have too many, instead of comparing every full path.
//
// The count of a path is kept per level in two parts. A UTF-8 decoder is back in step after
// every ASCII byte, so the part of the path up to its last ASCII byte converts the same however
// the path continues: its count is settled. The bytes after it (the non-ASCII end of the last
// name) are the tail, counted again when the path grows. Counts only grow as a path grows.
struct TPathCount {
  size_t TailStart = 0;
  int32_t Settled = 0;

  void Settle(std::string_view Path) {
    size_t Last = Path.size();
    while (Last > TailStart && static_cast<unsigned char>(Path[Last - 1]) >= 0x80) --Last;
    if (Last == TailStart) return;
    Settled += CountSlashes16(Path.substr(TailStart, Last - TailStart));
    TailStart = Last;
  }
  int32_t Total(std::string_view Path) const {
    return TailStart == Path.size() ? Settled : Settled + CountSlashes16(Path.substr(TailStart));
  }
};

// Calls AOnMatch(node) for every descendant of AStart that matches NodeName, in document order,
// until it returns false. A NodeName beginning with "/" is matched against full paths, any other
// against names.
template <class TOnMatch>
void ForEachMatch(const TXmlNode& AStart, const Utf8String& NodeName, TOnMatch AOnMatch) {
  const bool IsPath = !NodeName.empty() && NodeName[0] == '/';
  if (!IsPath) {
    WalkSubtree(AStart, [&](const TXmlNode& ANode, TWalkPlace At) {
      if (At.Depth > 0 && xmlNamesMatch(ANode.NameView(), NodeName) && !AOnMatch(&ANode))
        return TWalkOn::Stop;
      return TWalkOn::Into;
    });
    return;
  }

  const int32_t Wanted = CountSlashes16(NodeName);
  Utf8String Path = AStart.FullPath();
  TPathCount StartCount;
  StartCount.Settle(Path);
  if (StartCount.Settled > Wanted) return;
  // Per level of the walk: the length of the path of the node open there, and its count.
  struct TLevel {
    size_t PathLength;
    TPathCount Count;
  };
  std::vector<TLevel> Levels{{Path.size(), StartCount}};
  WalkSubtree(AStart, [&](const TXmlNode& ANode, TWalkPlace At) {
    if (At.Depth == 0) return TWalkOn::Into;
    const TLevel& Parent = Levels[static_cast<size_t>(At.Depth - 1)];
    Path.resize(Parent.PathLength);
    Path += '/';
    Path += ANode.NameView();
    TPathCount Count = Parent.Count;
    Count.Settle(Path);
    if (Count.Settled > Wanted) return TWalkOn::Over;  // neither it nor its descendants match
    if (Count.Total(Path) == Wanted && xmlNamesMatch(Path, NodeName) && !AOnMatch(&ANode))
      return TWalkOn::Stop;
    Levels.resize(static_cast<size_t>(At.Depth));
    Levels.push_back({Path.size(), Count});
    return TWalkOn::Into;
  });
}

}  // namespace

TXmlNode* TXmlNode::NodeByName(const Utf8String& AName) const {
  for (int32_t I = 0, N = NodeCount(); I < N; ++I)
    if (xmlNamesMatch(Nodes(I)->NameView(), AName)) return Nodes(I);
  return nullptr;
}

void TXmlNode::NodesByName(const Utf8String& AName, TNodeRefList* AList) const {
  if (!AList) return;
  AList->clear();
  for (int32_t I = 0, N = NodeCount(); I < N; ++I)
    if (xmlNamesMatch(Nodes(I)->NameView(), AName)) AList->push_back(Nodes(I));
}

int32_t TXmlNode::NodeIndexByName(const Utf8String& AName) const {
  for (int32_t I = 0, N = NodeCount(); I < N; ++I)
    if (xmlNamesMatch(Nodes(I)->NameView(), AName)) return I;
  return -1;
}

int32_t TXmlNode::AttributeIndexByName(const Utf8String& AName) const {
  for (int32_t I = 0, N = DirectNodeCount(); I < N; ++I)
    if (xmlNamesMatch(Nodes(I)->NameView(), AName)) return I;
  return -1;
}

bool TXmlNode::HasAttribute(const Utf8String& AName) const {
  for (int32_t I = 0, N = NodeCount(); I < N; ++I)
    if (const TAttribute* Attribute = Nodes(I)->AsAttribute())
      if (Attribute->NameView() == AName) return true;
  return false;
}

TXmlNode* TXmlNode::FindNode(const Utf8String& NodeName) const {
  const TXmlNode* Found = nullptr;
  ForEachMatch(*this, NodeName, [&Found](const TXmlNode* ANode) {
    Found = ANode;
    return false;
  });
  return const_cast<TXmlNode*>(Found);
}

void TXmlNode::FindNodes(const Utf8String& NodeName, TNodeRefList& AList) const {
  AList.clear();
  ForEachMatch(*this, NodeName, [&AList](const TXmlNode* ANode) {
    AList.push_back(const_cast<TXmlNode*>(ANode));
    return true;
  });
}

TXmlNode* TXmlNode::NodeByAttributeValue(const Utf8String& NodeName, const Utf8String& AttribName,
                                         const Utf8String& AttribValue, bool ShouldRecurse) const {
  TXmlNode* Found = nullptr;
  Utf8String Scratch;
  WalkSubtree(*this, [&](const TXmlNode& ANode, TWalkPlace At) {
    if (At.Depth == 0) return TWalkOn::Into;
    if (xmlNamesMatch(ANode.NameView(), NodeName) && ANode.HasAttribute(AttribName)) {
      const TAttribute* Attribute = ANode.AttributeByName(AttribName);
      if (xmlNamesMatch(Attribute ? Attribute->ValueView(Scratch) : std::string_view(),
                        AttribValue)) {
        Found = const_cast<TXmlNode*>(&ANode);
        return TWalkOn::Stop;
      }
    }
    return ShouldRecurse ? TWalkOn::Into : TWalkOn::Over;
  });
  return Found;
}

TXmlNode* TXmlNode::NodeByAttributeValue(const Utf8String& NodeName, const Utf8String& AttribName,
                                         const UnicodeString& AttribValue,
                                         bool ShouldRecurse) const {
  return NodeByAttributeValue(NodeName, AttribName, WideToUtf8(AttribValue), ShouldRecurse);
}

namespace {

// The order in which AParent's children from AFirst up to AEnd go, as positions counted from
// AFirst: by ACompare, or by name without one, nodes of equal keys in their present order.
std::vector<int32_t> SortedOrder(const TXmlNode& AParent, int32_t AFirst, int32_t AEnd,
                                 const TXmlNodeCompareFunction& ACompare) {
  std::vector<TXmlNode*> Nodes;
  for (int32_t I = AFirst; I < AEnd; ++I) Nodes.push_back(AParent.Nodes(I));
  std::vector<int32_t> Order(Nodes.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<int32_t>(I);
  detail::StableSort(Order, [&Nodes, &ACompare](int32_t X, int32_t Y) {
    TXmlNode* A = Nodes[static_cast<size_t>(X)];
    TXmlNode* B = Nodes[static_cast<size_t>(Y)];
    return (ACompare ? ACompare(A, B) : xmlUtf8CompareText(A->NameView(), B->NameView())) < 0;
  });
  return Order;
}

// Moves AParent's children from AFirst on into AOrder, by exchanges only (they keep the
// container's value index right): one per node out of place at most.
void PlaceInOrder(TXmlNode& AParent, int32_t AFirst, const std::vector<int32_t>& AOrder) {
  const size_t Count = AOrder.size();
  std::vector<int32_t> At(Count);     // per position: the node there, as its first position
  std::vector<int32_t> Where(Count);  // per node: its position now
  for (size_t I = 0; I < Count; ++I) At[I] = Where[I] = static_cast<int32_t>(I);
  for (size_t P = 0; P < Count; ++P) {
    const int32_t Wanted = AOrder[P];
    const auto Q = static_cast<size_t>(Where[static_cast<size_t>(Wanted)]);
    if (Q == P) continue;
    AParent.NodeExchange(AFirst + static_cast<int32_t>(P), AFirst + static_cast<int32_t>(Q));
    Where[static_cast<size_t>(At[P])] = static_cast<int32_t>(Q);
    At[Q] = At[P];
    At[P] = Wanted;
    Where[static_cast<size_t>(Wanted)] = static_cast<int32_t>(P);
  }
}

void SortChildRange(TXmlNode& AParent, int32_t AFirst, int32_t AEnd,
                    const TXmlNodeCompareFunction& ACompare) {
  if (AEnd - AFirst < 2) return;
  PlaceInOrder(AParent, AFirst, SortedOrder(AParent, AFirst, AEnd, ACompare));
}

}  // namespace

void TXmlNode::SortChildNodes(const TXmlNodeCompareFunction& Compare) {
  // The direct nodes and the content are sorted apart: an attribute moved among the content
  // (or an element into the tag) would no longer be written where it belongs.
  const int32_t Direct = DirectNodeCount();
  SortChildRange(*this, 0, Direct, Compare);
  SortChildRange(*this, Direct, NodeCount(), Compare);
}

void TXmlNode::DeleteEmptyNodes() {
  // Children from the last to the first; each child's subtree is pruned before the child itself
  // is judged, so a subtree that becomes empty goes as a whole. The children found empty are
  // deleted together once all children of their parent are judged: deleting them one by one
  // would move the rest of a long list each time.
  std::vector<std::vector<bool>> Empty;  // per level: which children of the node open there
  WalkSubtree(
      *this,
      [&Empty](TXmlNode&, TWalkPlace At) {
        const auto Level = static_cast<size_t>(At.Depth);
        if (Empty.size() <= Level) Empty.resize(Level + 1);
        Empty[Level].clear();
        return TWalkOn::Into;
      },
      [&Empty](TXmlNode& ANode, TWalkPlace At) {
        // Every child of the node is judged.
        std::vector<bool>& Children = Empty[static_cast<size_t>(At.Depth)];
        if (!Children.empty()) ANode.AsContainer()->NodesDelete(Children);
        if (At.Depth == 0 || !ANode.IsEmpty()) return;
        std::vector<bool>& Siblings = Empty[static_cast<size_t>(At.Depth - 1)];
        if (Siblings.empty()) Siblings.resize(static_cast<size_t>(ANode.Parent()->NodeCount()));
        Siblings[static_cast<size_t>(At.Index)] = true;
      },
      TWalkDirection::Backward);
}

}  // namespace xml
