// OnNodeNew and OnNodeLoaded handlers that change the tree while the parser fills it. What the
// parser still fills cannot be taken out; everything else can, and the parse reads on.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/support/ExpectError.h"
#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

const char cNotWhileRead[] = "cannot remove a node while it is being read or written";
const char cNotWhileLoading[] = "cannot clear or load a document while it is being loaded";

struct THandlerCase {
  const char* Name;
  bool OnNew;      // the change runs in OnNodeNew, else in OnNodeLoaded
  const char* At;  // the name of the node whose event changes the tree
  std::function<void(TXmlDocument&, TXmlNode&)> Change;
  const char* Refused;  // the message of the error the change raises; null when it is allowed
  const char* After;    // the root element written after the load
};

void PrintTo(const THandlerCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name;
}

const char cSample[] = "<r><a><b/><!--x--><c/></a><d/></r>";

const THandlerCase cHandlerCases[] = {
    // Clearing the parent of a child the parser has just made takes the node it reads.
    {"ParentClearedOnNew", true, "b", [](TXmlDocument&, TXmlNode& N) { N.Parent()->Clear(); },
     cNotWhileRead, "<r><a><b/><!--x--><c/></a><d/></r>"},
    {"GrandparentClearedOnLoaded", false, "b",
     [](TXmlDocument&, TXmlNode& N) { N.Parent()->Parent()->Clear(); }, cNotWhileRead,
     "<r><a><b/><!--x--><c/></a><d/></r>"},
    {"GrandparentDeletedOnLoaded", false, "b",
     [](TXmlDocument&, TXmlNode& N) { N.Parent()->Delete(); }, cNotWhileRead,
     "<r><a><b/><!--x--><c/></a><d/></r>"},
    {"NewNodeDeleted", true, "c", [](TXmlDocument&, TXmlNode& N) { N.Delete(); }, cNotWhileRead,
     "<r><a><b/><!--x--><c/></a><d/></r>"},
    {"NewNodeMovedAway", true, "c",
     [](TXmlDocument& D, TXmlNode& N) { D.Root()->NodeAdd(N.Parent()->NodeExtract(&N)); },
     cNotWhileRead, "<r><a><b/><!--x--><c/></a><d/></r>"},
    {"RootElementFromTheRootList", false, "b",
     [](TXmlDocument& D, TXmlNode&) { D.RootNodes().Delete(D.RootNodes().IndexOf(D.Root())); },
     cNotWhileRead, "<r><a><b/><!--x--><c/></a><d/></r>"},
    {"DocumentCleared", false, "b", [](TXmlDocument& D, TXmlNode&) { D.Clear(); }, cNotWhileLoading,
     "<r><a><b/><!--x--><c/></a><d/></r>"},
    {"DocumentLoadedAgain", false, "b",
     [](TXmlDocument& D, TXmlNode&) { D.ReadFromString("<n/>"); }, cNotWhileLoading,
     "<r><a><b/><!--x--><c/></a><d/></r>"},
    // Finished nodes may go, moved or deleted.
    {"LoadedNodeDeleted", false, "Comment", [](TXmlDocument&, TXmlNode& N) { N.Delete(); }, nullptr,
     "<r><a><b/><c/></a><d/></r>"},
    {"LoadedNodeClearedWithItsSiblings", false, "b",
     [](TXmlDocument&, TXmlNode& N) { N.Parent()->Clear(); }, nullptr,
     "<r><a><!--x--><c/></a><d/></r>"},
    {"LoadedSiblingDeleted", false, "c",
     [](TXmlDocument&, TXmlNode& N) { N.Parent()->NodeDelete(0); }, nullptr,
     "<r><a><!--x--><c/></a><d/></r>"},
    {"LoadedParentMovedOnLoaded", false, "a",
     [](TXmlDocument& D, TXmlNode& N) {
       TXmlNode* R = D.Root();
       R->NodeAdd(R->NodeExtract(&N));
     },
     nullptr, "<r><a><b/><!--x--><c/></a><d/></r>"},
    {"LoadedParentDeleted", false, "a", [](TXmlDocument&, TXmlNode& N) { N.Delete(); }, nullptr,
     "<r><d/></r>"},
    // Nodes added to what the parser fills stay, in front of what it reads next.
    {"ChildAddedToTheParent", false, "b",
     [](TXmlDocument&, TXmlNode& N) { N.Parent()->NodeNew("added"); }, nullptr,
     "<r><a><b/><added/><!--x--><c/></a><d/></r>"},
    {"ChildAddedToTheNewNode", true, "c", [](TXmlDocument&, TXmlNode& N) { N.NodeNew("in"); },
     nullptr, "<r><a><b/><!--x--><c><in/></c></a><d/></r>"},
};

class ParseHandlerChanges : public testing::TestWithParam<THandlerCase> {};

TEST_P(ParseHandlerChanges, WhatIsBeingReadStaysAndTheParseReadsOn) {
  const THandlerCase& Case = GetParam();
  auto Doc = TXmlDocument::Create();
  bool Changed = false;
  std::string Raised;
  auto Handler = [&](TObject*, TXmlNode* N) {
    if (Changed || N->Name() != Case.At) return;
    Changed = true;
    try {
      Case.Change(*Doc, *N);
    } catch (const EXmlError& E) {
      Raised = E.what();
    }
  };
  if (Case.OnNew)
    Doc->SetOnNodeNew(Handler);
  else
    Doc->SetOnNodeLoaded(Handler);
  Doc->ReadFromString(cSample);
  EXPECT_TRUE(Changed);
  EXPECT_EQ(Raised, Case.Refused ? Case.Refused : "");
  ASSERT_NE(Doc->Root(), nullptr);
  EXPECT_EQ(Doc->Root()->WriteToString(), Case.After);
  EXPECT_EQ(Doc->LastLoad().Count(wsFail), 0);
}

INSTANTIATE_TEST_SUITE_P(All, ParseHandlerChanges, testing::ValuesIn(cHandlerCases),
                         [](const auto& AInfo) { return AInfo.param.Name; });

// A refusal the handler does not catch ends the load with the error; what was read stays.
TEST(ParseHandlerChanges, UncaughtRefusalEndsTheLoad) {
  auto Doc = TXmlDocument::Create();
  Doc->SetOnNodeLoaded([](TObject*, TXmlNode* N) {
    if (N->Name() == "b") N->Parent()->Parent()->Clear();
  });
  EXPECT_TRUE(test::RaisesError([&] { Doc->ReadFromString(cSample); }, "EXmlError", cNotWhileRead));
  ASSERT_NE(Doc->Root(), nullptr);
  EXPECT_EQ(Doc->Root()->WriteToString(), "<r><a><b/></a></r>");
  // The document is usable afterwards, and loads again.
  Doc->SetOnNodeLoaded(nullptr);
  Doc->ReadFromString("<n/>");
  EXPECT_EQ(Doc->Root()->WriteToString(), "<n/>");
}

// A top-level node deleted by its handler is not looked at again; the parse reads what follows.
TEST(ParseHandlerChanges, TopLevelNodeDeletedByItsHandler) {
  auto Doc = TXmlDocument::Create();
  Doc->SetOnNodeLoaded([&Doc](TObject*, TXmlNode* N) {
    if (N->ElementType() == xeComment || N->ElementType() == xeDeclaration)
      Doc->RootNodes().Delete(Doc->RootNodes().IndexOf(N));
  });
  Doc->ReadFromString("<?xml version=\"1.0\"?><!--a--><r/><!--b-->");
  EXPECT_EQ(Doc->RootNodes().Count(), 1);
  EXPECT_EQ(Doc->Root()->WriteToString(), "<r/>");
}

// A progress handler runs after each node read or written; that node and what contains it stay
// until the reader or writer is done with them.
TEST(ParseHandlerChanges, ProgressHandlerCannotRemoveTheNodeInHand) {
  auto Doc = TXmlDocument::Create();
  std::string Target = "b";
  std::string Raised;
  Doc->SetOnProgress([&](TObject*, int64_t) {
    TXmlNode* Found = Doc->Root() ? Doc->Root()->FindNode(Target) : nullptr;
    if (!Found) return;
    try {
      Found->Delete();
    } catch (const EXmlError& E) {
      Raised = E.what();
    }
  });
  // Refused right after b is read, done after the next node.
  Doc->ReadFromString(cSample);
  EXPECT_EQ(Raised, cNotWhileRead);
  Raised.clear();
  Target = "Comment";
  // Refused right after the comment is written, done afterwards: it was written whole.
  EXPECT_EQ(Doc->Root()->WriteToString(), "<r><a><!--x--><c/></a><d/></r>");
  EXPECT_EQ(Raised, cNotWhileRead);
  EXPECT_EQ(Doc->Root()->WriteToString(), "<r><a><c/></a><d/></r>");
}

}  // namespace
}  // namespace xml
