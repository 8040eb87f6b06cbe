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
       // The start is no "<?xml": read as UTF-8, which is no warning.
       {"warn: declaration at pos 7 is not at the start of the document: its encoding "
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

TEST(EncodingSettlement, CodePagesOfEveryWidthLoadAndSaveBackToTheirBytes) {
  const std::string Decl = "<?xml version=\"1.0\" encoding=";
  struct TCase {
    const char* Charset;
    std::string Body;  // after the declaration
    std::string RootText;
  };
  const TCase Cases[] = {
      {"shift_jis", "<a b=\"\x83\x65\">\x93\xFA\x96\x7B</a>", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"gb2312", "<a>\xD6\xD0\xCE\xC4</a>", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"big5", "<a>\xA4\xA4\xA4\xE5</a>", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"ks_c_5601-1987", "<a>\xC7\xD1\xB1\xDB</a>", "\xED\x95\x9C\xEA\xB8\x80"},
      {"GB18030", "<a>\x81\x30\x8A\x32\x94\x39\xFC\x36</a>", "\xC3\xA5\xF0\x9F\x98\x80"},
      // Bytes the page leaves undefined come back as they were.
      {"windows-1252", "<a>\x81\x8D\x8F\x90\x9D\xE9</a>",
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC3\xA9"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Charset);
    const std::string Input = Decl + "\"" + Case.Charset + "\"?>\r\n" + Case.Body;
    TParsedDocument Parsed(Input);
    TXmlDocument& Doc = *Parsed.Doc;
    // Wine's conversion lacks gb18030 (Windows and iconv have it): the page is then refused.
    if (!xmlCodecFor(seAnsi, 54936) && Case.Charset == std::string("GB18030")) {
      EXPECT_EQ(Parsed.AllMessages.back(), "fail: unsupported encoding (GB18030)");
      continue;
    }
    ASSERT_NE(Doc.Root(), nullptr) << testing::PrintToString(Parsed.AllMessages);
    EXPECT_EQ(Doc.Root()->Value(), Case.RootText);
    for (const TLoggedMessage& M : Parsed.Logged) EXPECT_LT(M.Style, wsWarn) << M.Line();
    EXPECT_EQ(Saved(Doc), Input);
  }
}

TEST(EncodingSettlement, WhatCannotBeReadIsReportedNotGuessedAt) {
  // A page with shift states is refused: its state would have to survive every chunk border.
  TParsedDocument Stateful("<?xml version=\"1.0\" encoding=\"iso-2022-jp\"?><a>x</a>");
  std::vector<std::string> Failures;
  for (const TLoggedMessage& M : Stateful.Logged)
    if (M.Style == wsFail) Failures.push_back(M.Line());
  EXPECT_EQ(Failures, std::vector<std::string>{"fail: unsupported encoding (iso-2022-jp)"});
  EXPECT_EQ(Stateful.Doc->Root(), nullptr);

  // Malformed UTF-8 is reported with its line and replaced; a lead byte before "/" keeps the
  // "/", also through a UTF-16 save and a reload.
  TParsedDocument Broken("<?xml version=\"1.0\"?><a>\n\x9F\xBF<b>\xC3</b></a>");
  std::vector<std::string> Warnings;
  for (const TLoggedMessage& M : Broken.Logged)
    if (M.Style >= wsWarn) Warnings.push_back(M.Line());
  EXPECT_EQ(Warnings, std::vector<std::string>{
                          "warn: invalid utf-8 at line 2: 3 byte sequences replaced by U+FFFD"});
  Broken.Doc->SetExternalEncoding(seUTF16LE);
  TParsedDocument Reloaded(Saved(*Broken.Doc));
  ASSERT_NE(Reloaded.Doc->Root(), nullptr);
  EXPECT_EQ(DumpTree(*Reloaded.Doc), DumpTree(*Broken.Doc));
  EXPECT_EQ(Reloaded.Doc->Root()->Nodes(1)->Value(), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace xml::test
