// How a document's encoding is settled between its first bytes and its declaration, seen from
// a load and the save that follows it: a well-formed document loads without a warning and
// saves back to the bytes it was read from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reading/ParseTestSupport.h"

namespace xml::test {
namespace {

// The UTF-16 units of an ASCII text as bytes, in either order.
std::string Utf16(std::string_view AAscii, bool ABigEndian) {
  std::string Bytes;
  for (const char C : AAscii) {
    Bytes += ABigEndian ? '\0' : C;
    Bytes += ABigEndian ? C : '\0';
  }
  return Bytes;
}
std::string Be(std::string_view AAscii) {
  return Utf16(AAscii, true);
}
std::string Le(std::string_view AAscii) {
  return Utf16(AAscii, false);
}

const std::string cBomBe = "\xFE\xFF";
const std::string cBomLe = "\xFF\xFE";

std::string Saved(TXmlDocument& ADoc) {
  TFastMemStream S(256);
  ADoc.SaveToStream(S);
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}

TEST(EncodingSettlement, TheStartOfTheDocumentFixesTheEncodingTheDeclarationConfirms) {
  struct TCase {
    const char* Title;
    std::string Input;
    TStringEncoding Encoding;
    int32_t CodePage;
    std::vector<std::string> Messages;  // warnings and failures
    std::string Saved;                  // empty: the input itself
  };
  const std::string Decl = "<?xml version=\"1.0\" encoding=";
  const std::string Body = "?>\r\n<a>x</a>";
  const TCase Cases[] = {
      {"a big-endian mark and the name utf-16",
       cBomBe + Be(Decl + "\"UTF-16\"" + Body),
       seUTF16BE,
       1201,
       {},
       ""},
      {"a little-endian mark and the name utf-16",
       cBomLe + Le(Decl + "\"utf-16\"" + Body),
       seUTF16LE,
       1200,
       {},
       ""},
      {"a big-endian mark and no encoding named",
       cBomBe + Be("<?xml version=\"1.0\"" + Body),
       seUTF16BE,
       1201,
       {},
       ""},
      {"big-endian without a mark named utf-16",
       Be(Decl + "'utf-16'" + Body),
       seUTF16BE,
       1201,
       {},
       cBomBe + Be(Decl + "'utf-16'" + Body)},
      {"the names of the two byte orders",
       cBomBe + Be(Decl + "\"UTF-16BE\"" + Body),
       seUTF16BE,
       1201,
       {},
       ""},
      {"little-endian without a mark named UTF-16LE",
       Le(Decl + "\"UTF-16LE\"" + Body),
       seUTF16LE,
       1200,
       {},
       cBomLe + Le(Decl + "\"UTF-16LE\"" + Body)},
      {"a UTF-8 mark and the name utf-8",
       "\xEF\xBB\xBF" + Decl + "\"utf-8\"" + Body,
       seUTF8,
       65001,
       {},
       Decl + "\"utf-8\"" + Body},
      {"a name that contradicts the mark is read in the mark's encoding",
       cBomBe + Be(Decl + "\"UTF-16LE\"" + Body),
       seUTF16BE,
       1201,
       {"warn: encoding \"UTF-16LE\" of the declaration contradicts the start of the document, "
        "which is read as unicodeFFFE"},
       ""},
      {"a UTF-8 mark is not turned into UTF-16",
       "\xEF\xBB\xBF" + Decl + "\"utf-16\"" + Body,
       seUTF8,
       65001,
       {"warn: encoding \"utf-16\" of the declaration contradicts the start of the document, "
        "which is read as utf-8"},
       Decl + "\"utf-16\"" + Body},
      {"a declaration after other markup switches nothing",
       "<!---->" + Decl + "\"utf-16\"" + Body,
       seUTF8,
       0,
       {"warn: unknown encoding",  // the start is no "<?xml": read as UTF-8
        "warn: declaration at pos 7 is not at the start of the document: its encoding "
        "\"utf-16\" is not applied"},
       ""},
      {"nor does a second declaration",
       Decl + "\"utf-8\"?>\r\n" + Decl + "\"windows-1252\"" + "?>\r\n<a>\xC3\xA9</a>",
       seUTF8,
       65001,
       {"warn: declaration at pos 39 is not at the start of the document: its encoding "
        "\"windows-1252\" is not applied"},
       ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Title);
    TParsedDocument Parsed(Case.Input);
    TXmlDocument& Doc = *Parsed.Doc;
    EXPECT_EQ(Doc.ExternalEncoding(), Case.Encoding);
    EXPECT_EQ(Doc.ExternalCodepage(), Case.CodePage);
    EXPECT_EQ(Doc.Root() ? Doc.Root()->Name() : "(no root element)", "a");
    std::vector<std::string> Warnings;
    for (const TLoggedMessage& M : Parsed.Logged)
      if (M.Style >= wsWarn) Warnings.push_back(M.Line());
    EXPECT_EQ(Warnings, Case.Messages) << testing::PrintToString(Parsed.AllMessages);
    EXPECT_EQ(Saved(Doc), Case.Saved.empty() ? Case.Input : Case.Saved);
  }
}

}  // namespace
}  // namespace xml::test
