#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/reading/ParserSource.h"
#include "xml/model/NodeTypes.h"

namespace xml {
namespace {

// Chunk borders at every byte, at odd places, or nowhere.
const std::vector<std::vector<int32_t>> cPieceSizes = {{1}, {3}, {5, 2}, {}};

TEST(XmlParserReading, CheckStringIgnoresAsciiCaseAndRestoresOnMismatch) {
  struct TCase {
    std::string Input;
    std::string Pattern;
    bool Matches;
    char Next;  // the byte read after the check
  };
  const TCase Cases[] = {
      {"cdata[x", "CDATA[", true, 'x'},
      {"CData[x", "CDATA[", true, 'x'},
      {"CDxTA[", "CDATA[", false, 'C'},  // mismatch at the third byte: nothing consumed
      {"abc", "", true, 'a'},
      {"\xC3\xA9x", "\xC3\xA9", true, 'x'},
      {"\xC3\x89x", "\xC3\xA9", false, '\xC3'},  // only ASCII letters fold
  };
  for (const TCase& C : Cases) {
    for (const std::vector<int32_t>& Pieces : cPieceSizes) {
      SCOPED_TRACE(C.Input + " / " + C.Pattern);
      TParserFixture F("<r/>" + C.Input, Pieces);
      F.Parser.ReadStringUntilChar('>');
      EXPECT_EQ(F.Parser.CheckString(C.Pattern), C.Matches);
      EXPECT_EQ(F.Parser.NextChar(), C.Next);
    }
  }

  // The end of the stream before the pattern is complete: no match, and the end stays the end.
  TParserFixture Short("<r/>CD");
  Short.Parser.ReadStringUntilChar('>');
  EXPECT_FALSE(Short.Parser.CheckString("CDATA["));
  EXPECT_TRUE(Short.Parser.EndOfStream());
  EXPECT_EQ(Short.Parser.Position(), 6);
}

TEST(XmlParserReading, ReadStringUntilConsumesTheTerminator) {
  struct TCase {
    std::string Input;
    std::string Terminator;
    std::string Result;
    char Next;
  };
  const TCase Cases[] = {
      {"a-b--c-->z", "-->", "a-b--c", 'z'}, {" a -- b -->", "-->", " a -- b ", 0},
      {"<x>]]]>y", "]]>", "<x>]", 'y'},     {"php echo 1 ?>", "?>", "php echo 1 ", 0},
      {"a?B?b>c", "?B>", "a?B", 'c'},  // the first byte exactly, the rest in any case
  };
  for (const TCase& C : Cases) {
    for (const std::vector<int32_t>& Pieces : cPieceSizes) {
      SCOPED_TRACE(C.Input);
      SCOPED_TRACE(testing::PrintToString(Pieces));
      TParserFixture F(C.Input, Pieces);
      EXPECT_EQ(F.Parser.ReadStringUntil(C.Terminator), C.Result);
      EXPECT_EQ(F.Parser.NextChar(), C.Next);
      EXPECT_TRUE(F.Log.Messages.empty());
    }
  }
}

TEST(XmlParserReading, ReadsThatNeedAnEndWarnWhenTheStreamStopsFirst) {
  struct TCase {
    const char* Name;
    std::string Input;
    std::string (*Read)(TXmlParser&);
  };
  const TCase Cases[] = {
      {"until terminator", "abc-->x--", [](TXmlParser& P) { return P.ReadStringUntil("--!"); }},
      {"until terminator, partly there", "abcd-",
       [](TXmlParser& P) { return P.ReadStringUntil("->"); }},
      {"until blank", "abcdefghi", [](TXmlParser& P) { return P.ReadStringUntilBlankOrEndTag(); }},
  };
  for (const TCase& C : Cases) {
    for (const std::vector<int32_t>& Pieces : cPieceSizes) {
      SCOPED_TRACE(C.Name);
      TParserFixture F(C.Input, Pieces);
      EXPECT_EQ(C.Read(F.Parser), "");
      EXPECT_TRUE(F.Parser.EndOfStream());
      ASSERT_EQ(F.Log.Messages.size(), 1u);
      EXPECT_EQ(F.Log.Messages[0].Style, wsWarn);
      EXPECT_EQ(F.Log.Messages[0].Text,
                "stream terminated prematurely at pos " + std::to_string(C.Input.size()));
    }
  }
}

TEST(XmlParserReading, ReadStringUntilCharReturnsTheRestWithoutTheChar) {
  for (const std::vector<int32_t>& Pieces : cPieceSizes) {
    SCOPED_TRACE(testing::PrintToString(Pieces));
    TParserFixture F("ab>cdef>gh\"ij", Pieces);
    EXPECT_EQ(F.Parser.ReadStringUntilChar('>'), "ab");
    EXPECT_EQ(F.Parser.ReadStringUntilChar('>'), "cdef");
    EXPECT_EQ(F.Parser.ReadQuotedString('"'), "gh");
    EXPECT_FALSE(F.Parser.EndOfStream());
    // No such byte: everything up to the end, quietly.
    EXPECT_EQ(F.Parser.ReadStringUntilChar('>'), "ij");
    EXPECT_TRUE(F.Parser.EndOfStream());
    EXPECT_TRUE(F.Log.Messages.empty());
  }

  // Consuming the very last byte finds the end at once, so a trailing "<" leaves no markup.
  TParserFixture Last("text<");
  EXPECT_EQ(Last.Parser.ReadStringUntilChar('<'), "text");
  EXPECT_TRUE(Last.Parser.EndOfStream());
}

TEST(XmlParserReading, NameReadingStopsBeforeBlanksAndTagEnds) {
  for (const char Stop : {' ', '\t', '\n', '/', '>', '['}) {
    for (const std::vector<int32_t>& Pieces : cPieceSizes) {
      TParserFixture F("name.x" + std::string(1, Stop) + "rest", Pieces);
      EXPECT_EQ(F.Parser.ReadStringUntilBlankOrEndTag(), "name.x");
      EXPECT_EQ(F.Parser.NextChar(), Stop);  // not consumed
    }
  }
}

TEST(XmlParserReading, NextCharSkipBlanksCollectsTheBlanks) {
  TParserFixture F("\t x  \n\t");
  std::string Blanks = "stale";
  EXPECT_EQ(F.Parser.NextCharSkipBlanks(Blanks), 'x');
  EXPECT_EQ(Blanks, "\t ");
  EXPECT_EQ(F.Parser.NextCharSkipBlanks(Blanks), 0);
  EXPECT_EQ(Blanks, "  \n\t");
  EXPECT_TRUE(F.Parser.EndOfStream());

  // A CR never reaches the text: it arrives as LF.
  TParserFixture Cr("\r\ny", {1});
  EXPECT_EQ(Cr.Parser.NextCharSkipBlanks(Blanks), 'y');
  EXPECT_EQ(Blanks, "\n");
}

TEST(XmlParserReading, EndOfStreamIsNotANulByte) {
  TParserFixture F(std::string("a\0", 2));
  EXPECT_EQ(F.Parser.NextChar(), 'a');
  EXPECT_EQ(F.Parser.NextChar(), 0);
  EXPECT_FALSE(F.Parser.EndOfStream());
  EXPECT_EQ(F.Parser.NextChar(), 0);
  EXPECT_TRUE(F.Parser.EndOfStream());
  EXPECT_EQ(F.Parser.Position(), 2);
}

TEST(XmlParserReading, TheLastByteCanBeReadAgainAfterAStepBack) {
  // Skipping blanks steps over the final ">" and so finds the end; the DOCTYPE reader steps
  // back to look at that byte again, and must see it.
  for (const std::vector<int32_t>& Pieces : cPieceSizes) {
    TParserFixture F("  >", Pieces);
    std::string Blanks;
    EXPECT_EQ(F.Parser.NextCharSkipBlanks(Blanks), '>');
    EXPECT_TRUE(F.Parser.EndOfStream());
    F.Parser.MoveBack();
    EXPECT_TRUE(F.Parser.EndOfStream());  // the end stays the end...
    EXPECT_EQ(F.Parser.NextChar(), '>');  // ...but the byte is still there
    EXPECT_EQ(F.Parser.NextChar(), 0);
    EXPECT_EQ(F.Parser.Position(), 3);
    // The loops see the end at once and take nothing.
    F.Parser.MoveBack();
    EXPECT_EQ(F.Parser.NextCharSkipBlanks(Blanks), 0);
    // Reading up to a byte that does not come takes the rest, and consumes it.
    EXPECT_EQ(F.Parser.ReadStringUntilChar('<'), ">");
    EXPECT_EQ(F.Parser.NextChar(), 0);
  }
}

TEST(XmlParserReading, MoveBackRereadsAcrossAChunkBorder) {
  TParserFixture F("abcdefg", {5, 1});
  EXPECT_EQ(F.Parser.ReadStringUntilChar('e'), "abcd");
  EXPECT_EQ(F.Parser.NextChar(), 'f');  // from the next chunk
  F.Parser.MoveBack();
  F.Parser.MoveBack();
  EXPECT_EQ(F.Parser.NextChar(), 'e');
  EXPECT_EQ(F.Parser.NextChar(), 'f');
}

TEST(XmlParserReading, ReadOpenTagClassifiesTheMarkupAfterALessThanSign) {
  struct TCase {
    std::string AfterLt;
    TElementType Kind;
    char Next;
  };
  const TCase Cases[] = {
      {"!DOCTYPE r>", xeDocType, ' '},
      {"!--c-->", xeComment, 'c'},
      {"![CDATA[x]]>", xeCData, 'x'},
      {"![cdata[x]]>", xeCData, 'x'},
      {"!ELEMENT e>", xeDtdElement, ' '},
      {"!ENTITY e>", xeDtdEntity, ' '},
      {"!ATTLIST e>", xeDtdAttList, ' '},
      {"!NOTATION n>", xeDtdNotation, ' '},
      {"/a>", xeEndTag, 'a'},
      {"?xml v?>", xeDeclaration, ' '},
      {"?XML v?>", xeDeclaration, ' '},
      {"?xmlfoo?>", xeDeclaration, 'f'},
      {"?xml-stylesheet h?>", xeStylesheet, ' '},
      {"?php x?>", xeInstruction, 'p'},
      {"?xm-x?>", xeInstruction, 'x'},  // "xm" matched, then "-" failed: back to "xm"
      {"p>", xeElement, 'p'},
      {"!-x", xeError, 'x'},
      {"!EX>", xeError, 'X'},
      {"![CDAT", xeError, 0},
  };
  for (const TCase& C : Cases) {
    for (const std::vector<int32_t>& Pieces : cPieceSizes) {
      SCOPED_TRACE(C.AfterLt);
      SCOPED_TRACE(testing::PrintToString(Pieces));
      TParserFixture F("<" + C.AfterLt, Pieces);
      EXPECT_EQ(F.Parser.NextChar(), '<');
      EXPECT_EQ(F.Parser.ReadOpenTag(), C.Kind);
      EXPECT_EQ(F.Parser.NextChar(), C.Next);
      EXPECT_TRUE(F.Log.Messages.empty());
    }
  }
}

TEST(XmlParserReading, ReadOpenTagReportsAnUnknownBangForm) {
  const struct {
    std::string Input;
    std::string Message;
  } Cases[] = {
      {"<!x>", "illegal tag (\"x\") at pos 3"},
      {"<!X>", "illegal tag (\"x\") at pos 3"},
      {"<!", "illegal tag (\"\") at pos 2"},  // the stream ended: no character to name
  };
  for (const auto& C : Cases) {
    TParserFixture F(C.Input);
    F.Parser.NextChar();
    EXPECT_EQ(F.Parser.ReadOpenTag(), xeError);
    ASSERT_EQ(F.Log.Messages.size(), 1u);
    EXPECT_EQ(F.Log.Messages[0].Style, wsFail);
    EXPECT_EQ(F.Log.Messages[0].Text, C.Message);
  }

  // A lone "<": nothing to classify.
  TParserFixture Lone("<");
  EXPECT_EQ(Lone.Parser.NextChar(), '<');
  EXPECT_EQ(Lone.Parser.ReadOpenTag(), xeError);
  EXPECT_TRUE(Lone.Parser.EndOfStream());
}

TEST(XmlParserReading, FlushKeepsTheLatestChunkAndTheReadPosition) {
  // Chunks: "<a>one</" (a first chunk is at least five bytes), "a><b", ">two", "</b>".
  TParserFixture F("<a>one</a><b>two</b>", {4});
  F.Parser.Flush();  // nothing read yet: nothing to discard
  EXPECT_EQ(F.Parser.ReadStringUntilChar('/'), "<a>one<");
  EXPECT_EQ(F.Parser.NextChar(), 'a');
  const size_t Held = F.Parser.BufferCapacity();
  F.Parser.Flush();                            // discards the first chunk
  EXPECT_EQ(F.Parser.BufferCapacity(), Held);  // the buffers keep their size
  EXPECT_EQ(F.Parser.Position(), 9);
  F.Parser.MoveBack();  // the byte just read is still there after a flush
  EXPECT_EQ(F.Parser.NextChar(), 'a');
  EXPECT_EQ(F.Parser.ReadStringUntil("</b>"), "><b>two");
  EXPECT_EQ(F.Parser.Position(), 20);
}

// Reads an endless run of small elements the way the markup parser does, flushing at every
// element start, and records the largest buffer footprint seen.
size_t LargestFootprint(TXmlParser& P, int64_t& Elements) {
  size_t Largest = 0;
  Elements = 0;
  while (!P.EndOfStream()) {
    P.ReadStringUntilCharView('<');
    if (P.EndOfStream()) break;
    if (P.ReadOpenTag() == xeElement) {
      P.Flush();
      ++Elements;
      P.ReadStringUntilBlankOrEndTagView();
    }
    P.ReadStringUntilCharView('>');
    Largest = std::max(Largest, P.BufferCapacity());
  }
  return Largest;
}

TEST(XmlParserReading, MemoryFollowsTheTextBetweenFlushesNotTheDocument) {
  std::string Document = "<root>";
  const std::string Element = "<item a=\"1\">some text</item>\r\n";
  while (Document.size() < 16 * 1024 * 1024) Document += Element;
  Document += "</root>";
  const int64_t Expected = static_cast<int64_t>((Document.size() - 13) / Element.size()) + 1;

  TMessageLog Log;
  TStringStream Source(Document);
  TXmlParser P(&Log, Source, 256);
  P.ReadBOM();
  int64_t Elements = 0;
  EXPECT_LT(LargestFootprint(P, Elements), size_t{1024 * 1024});
  EXPECT_EQ(Elements, Expected);
  EXPECT_EQ(P.LineNumber(), Expected - 1);
}

TEST(XmlParserReading, HostileInputEndsEveryRead) {
  // Random bytes with the markup characters, line ends, NULs and marks made common, read through
  // random primitives from sources that split them anywhere. Every run must reach the end, with
  // a position that only moves forward apart from single steps back.
  const char AlphabetBytes[] =
      "<>!?-/[]= \"'\r\n\t\0\xFF\xFE\xEF\xBB\xBF\xC3\xA9\xD8\xDC"
      "xmlaE";
  const std::string Alphabet(AlphabetBytes, sizeof AlphabetBytes - 1);
  const std::string Starts[] = {
      "", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF", "<?xm", std::string("<\0?\0", 4)};
  std::mt19937 Random(20240611);
  for (int Run = 0; Run < 400; ++Run) {
    std::string Input = Starts[Random() % std::size(Starts)];
    const size_t Length = Random() % 300;
    for (size_t I = 0; I < Length; ++I) Input += Alphabet[Random() % Alphabet.size()];
    const std::vector<int32_t> Pieces = {static_cast<int32_t>(1 + Random() % 9)};
    TParserFixture F(Input, Pieces, TParserFixture::stDetect);
    TXmlParser& P = F.Parser;
    std::string Blanks;
    int Steps = 0;
    for (; !P.EndOfStream() && Steps < 10000; ++Steps) {
      const int64_t Before = P.Position();
      switch (Random() % 12) {
        case 0:
          P.ReadStringUntil("-->");
          break;
        case 1:
          P.ReadStringUntilChar('<');
          break;
        case 2:
          P.ReadStringUntilBlankOrEndTag();
          break;
        case 3:
          P.NextCharSkipBlanks(Blanks);
          break;
        case 4:
          P.ReadOpenTag();
          break;
        case 5:
          P.CheckString("?xml");
          break;
        case 6:
          P.Flush();
          break;
        case 7:
          P.LineNumber();
          break;
        case 8: {
          const TStringEncoding E = static_cast<TStringEncoding>(Random() % 9);
          P.SetEncoding(E);
          P.SetCodePage(E == seAnsi ? 1252 : cStringEncodingCodepages[E]);
          break;
        }
        default:
          P.NextChar();
          if (!P.EndOfStream() && Random() % 2) P.MoveBack();
          break;
      }
      EXPECT_GE(P.Position(), Before - 1);
      EXPECT_LE(P.LineNumber(), P.Position());
      P.NextChar();  // every round moves on
    }
    EXPECT_TRUE(P.EndOfStream()) << "run " << Run;
  }
}

TEST(XmlParserReading, AFileOfNulBytesIsOneLongText) {
  TParserFixture F(std::string(100000, '\0'), {}, TParserFixture::stDetect);
  EXPECT_EQ(F.Parser.ReadStringUntilChar('<'), std::string(100000, '\0'));
  EXPECT_TRUE(F.Parser.EndOfStream());
  EXPECT_EQ(F.Parser.ReadOpenTag(), xeError);
}

}  // namespace
}  // namespace xml
