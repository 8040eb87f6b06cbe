// Finding nodes: by name among the children, by name or absolute path below a node, by
// attribute value; sorting children and pruning empty nodes. Every walk over descendants keeps
// its nesting on an explicit stack, since a tree is as deep as its input makes it.
#include <string_view>
#include <utility>
#include <vector>

#include "xml/encoding/Encodings.h"
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/Node.h"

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
  struct TFrame {
    const TXmlNode* Node;
    int32_t Next;
    size_t PathLength;
    TPathCount Count;
  };
  std::vector<TFrame> Frames;
  const bool IsPath = !NodeName.empty() && NodeName[0] == '/';
  if (!IsPath) {
    Frames.push_back({&AStart, 0, 0, {}});
    while (!Frames.empty()) {
      TFrame& Frame = Frames.back();
      if (Frame.Next >= Frame.Node->NodeCount()) {
        Frames.pop_back();
        continue;
      }
      const TXmlNode* Child = Frame.Node->Nodes(Frame.Next++);
      if (xmlNamesMatch(Child->NameView(), NodeName) && !AOnMatch(Child)) return;
      if (Child->NodeCount() > 0) Frames.push_back({Child, 0, 0, {}});
    }
    return;
  }

  const int32_t Wanted = CountSlashes16(NodeName);
  Utf8String Path = AStart.FullPath();
  TPathCount StartCount;
  StartCount.Settle(Path);
  if (StartCount.Settled > Wanted) return;
  Frames.push_back({&AStart, 0, Path.size(), StartCount});
  while (!Frames.empty()) {
    TFrame& Frame = Frames.back();
    if (Frame.Next >= Frame.Node->NodeCount()) {
      Frames.pop_back();
      continue;
    }
    const TXmlNode* Child = Frame.Node->Nodes(Frame.Next++);
    Path.resize(Frame.PathLength);
    Path += '/';
    Path += Child->NameView();
    TPathCount Count = Frame.Count;
    Count.Settle(Path);
    if (Count.Settled > Wanted) continue;  // neither the child nor its descendants can match
    if (Count.Total(Path) == Wanted && xmlNamesMatch(Path, NodeName) && !AOnMatch(Child)) return;
    if (Child->NodeCount() > 0) Frames.push_back({Child, 0, Path.size(), Count});
  }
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
  // Each child is examined before its own subtree, and a subtree before the next child.
  struct TFrame {
    const TXmlNode* Node;
    int32_t Next;
  };
  std::vector<TFrame> Frames{{this, 0}};
  Utf8String Scratch;
  while (!Frames.empty()) {
    TFrame& Frame = Frames.back();
    if (Frame.Next >= Frame.Node->NodeCount()) {
      Frames.pop_back();
      continue;
    }
    TXmlNode* Child = Frame.Node->Nodes(Frame.Next++);
    if (xmlNamesMatch(Child->NameView(), NodeName) && Child->HasAttribute(AttribName)) {
      const TAttribute* Attribute = Child->AttributeByName(AttribName);
      if (xmlNamesMatch(Attribute ? Attribute->ValueView(Scratch) : std::string_view(),
                        AttribValue))
        return Child;
    }
    if (ShouldRecurse && Child->NodeCount() > 0) Frames.push_back({Child, 0});
  }
  return nullptr;
}

TXmlNode* TXmlNode::NodeByAttributeValue(const Utf8String& NodeName, const Utf8String& AttribName,
                                         const UnicodeString& AttribValue,
                                         bool ShouldRecurse) const {
  return NodeByAttributeValue(NodeName, AttribName, WideToUtf8(AttribValue), ShouldRecurse);
}

void TXmlNode::SortChildNodes(const TXmlNodeCompareFunction& Compare) {
  if (NodeCount() <= 1) return;
  auto CompareAt = [this, &Compare](int32_t I, int32_t J) -> int32_t {
    TXmlNode* A = Nodes(I);
    TXmlNode* B = Nodes(J);
    return Compare ? Compare(A, B) : xmlUtf8CompareText(A->NameView(), B->NameView());
  };
  // A quicksort that moves nodes only by NodeExchange; the pending ranges are kept on a stack
  // and taken in the order of the nested form (left part first). The scans are bounded by the
  // range, so a compare function that is not a consistent order cannot run them off the list.
  auto SortRange = [this, &CompareAt](int32_t AFirst, int32_t ALast) {
    std::vector<std::pair<int32_t, int32_t>> Ranges;
    if (AFirst < ALast) Ranges.emplace_back(AFirst, ALast);
    while (!Ranges.empty()) {
      const auto [L, R] = Ranges.back();
      Ranges.pop_back();
      int32_t I = L, J = R, M = (L + R) / 2;
      do {
        while (I < R && CompareAt(I, M) < 0) ++I;
        while (J > L && CompareAt(J, M) > 0) --J;
        if (I <= J) {
          NodeExchange(I, J);
          if (M == I)
            M = J;
          else if (M == J)
            M = I;
          ++I;
          --J;
        }
      } while (I <= J);
      if (I < R) Ranges.emplace_back(I, R);
      if (L < J) Ranges.emplace_back(L, J);
    }
  };
  // The direct nodes and the content are sorted apart: an attribute moved among the content
  // (or an element into the tag) would no longer be written where it belongs.
  const int32_t Direct = DirectNodeCount();
  SortRange(0, Direct - 1);
  SortRange(Direct, NodeCount() - 1);
}

void TXmlNode::DeleteEmptyNodes() {
  // Children from the last to the first; each child's subtree is pruned before the child itself
  // is judged, so a subtree that becomes empty goes as a whole. The children found empty are
  // deleted together once all children of their parent are judged: deleting them one by one
  // would move the rest of a long list each time.
  struct TFrame {
    TXmlNode* Node;
    int32_t Index;            // the child being worked on
    std::vector<bool> Empty;  // per child, once one is found empty
  };
  std::vector<TFrame> Frames;
  Frames.push_back({this, NodeCount() - 1, {}});
  for (;;) {
    TFrame& Frame = Frames.back();
    if (Frame.Index >= 0) {
      TXmlNode* Child = Frame.Node->Nodes(Frame.Index);
      Frames.push_back({Child, Child->NodeCount() - 1, {}});  // Frame is invalid from here
      continue;
    }
    // Every child of the node is judged.
    if (!Frame.Empty.empty()) Frame.Node->AsContainer()->NodesDelete(Frame.Empty);
    Frames.pop_back();
    if (Frames.empty()) return;
    TFrame& Parent = Frames.back();
    if (Parent.Node->Nodes(Parent.Index)->IsEmpty()) {
      if (Parent.Empty.empty()) Parent.Empty.resize(static_cast<size_t>(Parent.Node->NodeCount()));
      Parent.Empty[static_cast<size_t>(Parent.Index)] = true;
    }
    --Parent.Index;
  }
}

}  // namespace xml
