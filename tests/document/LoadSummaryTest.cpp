// The summary of the last load: what a program reads to tell a clean load from a repaired or a
// failed one, whatever the source and whether or not a handler listens on the debug channel.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/MessageLog.h"
#include "tests/support/TempDir.h"
#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

// The three ways into a load, each given the same bytes.
struct TLoadPath {
  const char* Name;
  std::function<void(TXmlDocument&, const std::string&, const TTempDir&)> Load;
};

const TLoadPath cLoadPaths[] = {
    {"text", [](TXmlDocument& D, const std::string& S, const TTempDir&) { D.ReadFromString(S); }},
    {"stream",
     [](TXmlDocument& D, const std::string& S, const TTempDir&) {
       TStringStream Source(S);
       D.LoadFromStream(Source);
     }},
    {"file",
     [](TXmlDocument& D, const std::string& S, const TTempDir& Dir) {
       const std::string Path = Dir.File("doc.xml");
       std::ofstream(Path, std::ios::binary) << S;
       D.LoadFromFile(Path);
     }},
};

TEST(LoadSummary, EveryLoadPathCountsTheLevelsAndKeepsTheFirstWarningAndFailure) {
  // Line 2 holds a mismatched end tag (a warning), line 3 ends inside an element (a failure).
  const std::string Malformed = "<?xml version=\"1.0\"?>\n<r><a></b>\n<c>";
  for (const TLoadPath& Path : cLoadPaths) {
    SCOPED_TRACE(Path.Name);
    TTempDir Dir;
    auto Doc = TXmlDocument::Create();
    Path.Load(*Doc, Malformed, Dir);
    const TXmlLoadSummary& Summary = Doc->LastLoad();

    EXPECT_TRUE(Summary.Failed());
    EXPECT_TRUE(Summary.Warned());
    EXPECT_FALSE(Summary.Clean());
    EXPECT_GE(Summary.Count(wsInfo), 1);  // the declaration's encoding
    EXPECT_EQ(Summary.Count(wsFail), 1);
    EXPECT_GE(Summary.Count(wsWarn), 2);  // the mismatch, then the level mismatches it leaves

    ASSERT_TRUE(Summary.FirstWarning.Present);
    EXPECT_EQ(Summary.FirstWarning.Text,
              "begin and end tag mismatch: \"a\" and \"b\" at line 1 (pos 32)");
    EXPECT_EQ(Summary.FirstWarning.Line, 2);
    EXPECT_EQ(Summary.FirstWarning.Position, 32);

    ASSERT_TRUE(Summary.FirstFailure.Present);
    EXPECT_EQ(Summary.FirstFailure.Text, "stream terminated prematurely at pos 36");
    EXPECT_EQ(Summary.FirstFailure.Line, 3);
    EXPECT_EQ(Summary.FirstFailure.Position, 36);
  }
}

TEST(LoadSummary, EachLoadStartsAfresh) {
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString("<?xml version=\"1.0\"?><r><a></r>");
  EXPECT_TRUE(Doc->LastLoad().Warned());

  Doc->ReadFromString("<?xml version=\"1.0\"?><r><a/></r>");
  const TXmlLoadSummary& Summary = Doc->LastLoad();
  EXPECT_TRUE(Summary.Clean());
  EXPECT_EQ(Summary.Counts, (std::array<int32_t, 4>{1, 0, 0, 0}));  // the declaration's encoding
  EXPECT_FALSE(Summary.FirstWarning.Present);
  EXPECT_FALSE(Summary.FirstFailure.Present);

  // What is not a load leaves it alone: a file that cannot be opened, the refused URL, a
  // message posted after the load.
  Doc->ReadFromString("<?xml version=\"1.0\"?><r><a></b></r>");  // a warning, no failure
  EXPECT_THROW(Doc->LoadFromFile("/nonexistent/dir/file.xml"), EFOpenError);
  Doc->LoadFromURL("http://example.com/a.xml");
  Doc->DoDebugOut(Doc.get(), wsFail, "posted after the load");
  EXPECT_TRUE(Doc->LastLoad().Warned());
  EXPECT_FALSE(Doc->LastLoad().Failed());
}

TEST(LoadSummary, CountsWhatTheHandlerSeesAndPassesEverythingOn) {
  auto Doc = TXmlDocument::Create();
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*Doc, Messages);
  Doc->SetFixStructuralErrors(true);
  Doc->ReadFromString("<r><p><br>x</p><a b=1 c='2'></a></r>");

  std::array<int32_t, 4> Seen{};
  for (const TLoggedMessage& Message : Messages) ++Seen[Message.Style];
  EXPECT_EQ(Doc->LastLoad().Counts, Seen);
  EXPECT_GT(Seen[wsHint] + Seen[wsInfo], 0);  // the repair's notes are counted too
  EXPECT_FALSE(Doc->LastLoad().Failed());
}

TEST(LoadSummary, AnUnreadableEncodingIsAFailureAtTheStart) {
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString(std::string("\xFF\xFE\0\0<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 20));
  const TXmlLoadSummary& Summary = Doc->LastLoad();
  ASSERT_TRUE(Summary.FirstFailure.Present);
  EXPECT_EQ(Summary.FirstFailure.Text, "unsupported encoding (utf-32)");
  EXPECT_EQ(Summary.FirstFailure.Line, 1);
  EXPECT_EQ(Summary.FirstFailure.Position, 0);
}

}  // namespace
}  // namespace xml
