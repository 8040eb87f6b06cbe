// A load reports a warning exactly when the source is not well-formed markup: a program that
// refuses what warned (the task helper refuses such templates) must never refuse a good file,
// and must hear of damage the lenient reader would otherwise read past in silence.
#include <gtest/gtest.h>

#include <string>

#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

TEST(CleanLoad, WellFormedDocumentsLoadWithoutAWarning) {
  const char* const cWellFormed[] = {
      "<a>x</a>",                          // neither a mark nor a declaration: UTF-8
      "\n  <a>x</a>\n",                    // blanks before the root, without a declaration
      "\xEF\xBB\xBF<a>J\xC3\xBCrgen</a>",  // UTF-8 with a mark
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\r\n <b/>\r\n</a>\r\n",
      "<?xml version=\"1.0\"?><!-- a & b < c --><a><![CDATA[x & <y>]]><?pi a & b?></a>",
      "<a b=\"x &amp; y &lt; &#65; &#x41; &quot;\">p &gt; q &apos;&#1234;&#xBEEF;&x-y.z;</a>",
      "<a>x > y</a>",
      "<!DOCTYPE a [<!ENTITY e \"<b>&#38;</b>\">]><a>&e;</a>",
      "<?xml version=\"1.0\"?>\n<a/>\n<!-- after the root -->\n<?pi after?>\n",
  };
  for (const char* Source : cWellFormed) {
    SCOPED_TRACE(Source);
    auto Doc = TXmlDocument::Create();
    Doc->ReadFromString(Source);
    EXPECT_TRUE(Doc->LastLoad().Clean()) << Doc->LastLoad().FirstProblem.Text;
  }
}

TEST(CleanLoad, DamageTheReaderReadsPastIsReported) {
  struct TCase {
    const char* Source;
    const char* FirstProblem;
  };
  const TCase cDamaged[] = {
      {"<a>a & b</a>", "\"&\" that begins no reference in text at line 0 (pos 9)"},
      {"<a>&amp;&</a>", "\"&\" that begins no reference in text at line 0 (pos 10)"},
      {"<a>&#x;&#12a;</a>", "\"&\" that begins no reference in text at line 0 (pos 14)"},
      {"<a>&a b;</a>", "\"&\" that begins no reference in text at line 0 (pos 9)"},
      {"<a>\n<b v=\"1 & 2\"/></a>",
       "\"&\" that begins no reference in attribute value at line 1 (pos 16)"},
      {"<a v=\"1 < 2\"/>", "\"<\" in attribute value at line 0 (pos 12)"},
      {"<a/>\n<b/>", "second root element \"b\" at line 1 (pos 9)"},
      {"<a/>junk", "text outside the root element at line 0 (pos 8)"},
      {"junk<a/>", "unknown encoding"},
      {"<?xml version=\"1.0\"?>junk<a/>", "text outside the root element at line 0 (pos 26)"},
  };
  for (const TCase& Case : cDamaged) {
    SCOPED_TRACE(Case.Source);
    auto Doc = TXmlDocument::Create();
    Doc->ReadFromString(Case.Source);
    const TXmlLoadSummary& Load = Doc->LastLoad();
    EXPECT_TRUE(Load.Warned());
    EXPECT_EQ(Load.FirstProblem.Text, Case.FirstProblem);
  }
}

TEST(CleanLoad, DamagedTextIsStillKeptAsWritten) {
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString("<a v=\"1 & 2\">a & b</a>");
  EXPECT_EQ(Doc->Root()->Value(), "a & b");
  EXPECT_EQ(Doc->Root()->AttributeValueByName("v"), "1 & 2");
}

}  // namespace
}  // namespace xml
