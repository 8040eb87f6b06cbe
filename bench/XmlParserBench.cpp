// The parser input source on its own: how fast a document can be tokenised through its reading
// primitives, the way the markup parser drives them, in each encoding it decodes. A pugixml
// parse of the same UTF-8 text runs beside it for scale: the input source must leave most of
// the time budget of a full parse to the node building on top of it.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>

#include "xml/encoding/Encodings.h"
#include "xml/io/Streams.h"
#include "xml/model/NodeTypes.h"
#include "xml/reading/XmlParser.h"

namespace xml {
namespace {

// About 8 MB of markup shaped like a task definition: nested elements, attributes, short text.
const std::string& SampleDocument() {
  static const std::string Document = [] {
    std::string Text = "<?xml version=\"1.0\"?>\r\n<Tasks xmlns=\"urn:example\">\r\n";
    for (int I = 0; Text.size() < 8 * 1024 * 1024; ++I) {
      const std::string N = std::to_string(I);
      Text += "  <Task id=\"" + N + "\" enabled='true'>\r\n";
      Text += "    <Description>Runs the sync client for user " + N + " at logon</Description>\r\n";
      Text += "    <Command>C:\\Program Files\\Example\\client.exe</Command>\r\n";
      Text += "    <Arguments>/minimized /profile=" + N + "</Arguments>\r\n";
      Text += "  </Task>\r\n";
    }
    return Text + "</Tasks>\r\n";
  }();
  return Document;
}

std::string Utf16LE(const std::string& AUtf8) {
  const UnicodeString Units = xmlUtf8ToUtf16(AUtf8);
  std::string Bytes = "\xFF\xFE";
  for (char16_t U : Units) {
    Bytes += static_cast<char>(U & 0xFF);
    Bytes += static_cast<char>(U >> 8);
  }
  return Bytes;
}

// Reads every tag, attribute and text run; returns a checksum so nothing is optimised away.
size_t Tokenise(TXmlParser& P) {
  size_t Sum = 0;
  Utf8String Blanks;
  while (!P.EndOfStream()) {
    Sum += P.ReadStringUntilCharView('<').size();
    if (P.EndOfStream()) break;
    switch (P.ReadOpenTag()) {
      case xeElement: {
        P.Flush();
        Sum += P.ReadStringUntilBlankOrEndTagView().size();
        for (char C = P.NextCharSkipBlanks(Blanks); C && C != '>' && C != '/';
             C = P.NextCharSkipBlanks(Blanks)) {
          P.MoveBack();
          Sum += P.ReadStringUntilCharView('=').size();
          const char Quote = P.NextCharSkipBlanks(Blanks);
          Sum += P.ReadStringUntilCharView(Quote).size();
        }
        break;
      }
      case xeDeclaration:
        Sum += P.ReadStringUntilView("?>").size();
        break;
      default:
        Sum += P.ReadStringUntilCharView('>').size();
        break;
    }
  }
  return Sum;
}

void RunTokenise(benchmark::State& State, const std::string& Bytes, int32_t ACodePage) {
  for (auto _ : State) {
    TStringStream Source(Bytes);
    TXmlParser P(nullptr, Source, 256);
    P.ReadBOM();
    if (ACodePage != 0) {
      P.SetEncoding(seAnsi);
      P.SetCodePage(ACodePage);
    }
    benchmark::DoNotOptimize(Tokenise(P));
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes.size()));
}

void BM_TokeniseUtf8(benchmark::State& State) {
  RunTokenise(State, SampleDocument(), 0);
}
void BM_TokeniseUtf16LE(benchmark::State& State) {
  static const std::string Bytes = Utf16LE(SampleDocument());
  RunTokenise(State, Bytes, 0);
}
void BM_TokeniseCodepage1252(benchmark::State& State) {
  RunTokenise(State, SampleDocument(), 1252);
}

void BM_PugixmlParseUtf8(benchmark::State& State) {
  const std::string& Bytes = SampleDocument();
  for (auto _ : State) {
    pugi::xml_document Document;
    benchmark::DoNotOptimize(Document.load_buffer(Bytes.data(), Bytes.size()));
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes.size()));
}

BENCHMARK(BM_TokeniseUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokeniseUtf16LE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokeniseCodepage1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace xml
