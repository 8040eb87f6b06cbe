// Loading a document from memory, side by side with pugixml, tinyxml2 and libxml2 on the same
// bytes: the shared MIME database of freedesktop.org (2.4 MB of UTF-8 in many languages, with a
// DTD) and a generated document of at least 50 MB. Each round builds the whole tree and destroys
// it again. After the runs a table gives each library's throughput and this library's ratio to
// each peer.
//
//   parse_bench [--benchmark_filter=...] [--mime=PATH]
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BenchDocuments.h"
#include "RatioReporter.h"
#include "xml/document/XmlDocument.h"

namespace {

std::string GMimePath = xml::bench::cMimeDatabasePath;

using xml::bench::GenerateDocument;
using xml::bench::ReadWholeFile;

const std::string& MimeDocument() {
  static const std::string Text = ReadWholeFile(GMimePath);
  return Text;
}

const std::string& LargeDocument() {
  static const std::string Text = GenerateDocument(50u << 20);
  return Text;
}

// --- the contenders: each builds the whole tree from the bytes and releases it ---

size_t LoadWithThisLibrary(const std::string& AText) {
  auto Doc = xml::TXmlDocument::Create();
  Doc->SetXmlFormat(xml::xfCompact);  // white space between elements is not kept, as by the peers
  Doc->ReadFromString(AText);
  return static_cast<size_t>(Doc->RootNodeCount());
}

size_t LoadWithPugixml(const std::string& AText) {
  pugi::xml_document Doc;
  const pugi::xml_parse_result Result = Doc.load_buffer(AText.data(), AText.size());
  return Result ? 1 : 0;
}

size_t LoadWithTinyxml2(const std::string& AText) {
  tinyxml2::XMLDocument Doc;
  return Doc.Parse(AText.data(), AText.size()) == tinyxml2::XML_SUCCESS ? 1 : 0;
}

size_t LoadWithLibxml2(const std::string& AText) {
  xmlDocPtr Doc = xmlReadMemory(AText.data(), static_cast<int>(AText.size()), "bench.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_HUGE);
  const size_t Ok = Doc ? 1 : 0;
  xmlFreeDoc(Doc);
  return Ok;
}

using TLoader = size_t (*)(const std::string&);
using TInput = const std::string& (*)();

void RunLoad(benchmark::State& AState, TLoader ALoader, TInput AInput) {
  const std::string& Text = AInput();
  if (Text.empty()) {
    AState.SkipWithError("input not available");
    return;
  }
  for (auto _ : AState) benchmark::DoNotOptimize(ALoader(Text));
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) *
                           static_cast<int64_t>(Text.size()));
}

struct TContender {
  const char* Name;
  TLoader Loader;
};
const TContender cContenders[] = {{"quorvane", LoadWithThisLibrary},
                                  {"pugixml", LoadWithPugixml},
                                  {"tinyxml2", LoadWithTinyxml2},
                                  {"libxml2", LoadWithLibxml2}};
struct TNamedInput {
  const char* Name;
  TInput Input;
};
const TNamedInput cInputs[] = {{"mime", MimeDocument}, {"generated", LargeDocument}};

using xml::bench::TRatioReporter;

void PrintRatios(const TRatioReporter& AReporter) {
  std::printf("\n%-10s %-10s %10s %12s\n", "input", "library", "MB/s", "ours/theirs");
  for (const TNamedInput& Input : cInputs) {
    const auto Ours = AReporter.Throughput.find(std::string("load/") + Input.Name + "/quorvane");
    for (const TContender& Contender : cContenders) {
      const auto It =
          AReporter.Throughput.find(std::string("load/") + Input.Name + "/" + Contender.Name);
      if (It == AReporter.Throughput.end()) continue;
      std::printf("%-10s %-10s %10.1f", Input.Name, Contender.Name, It->second / 1e6);
      if (Ours != AReporter.Throughput.end() && It != Ours)
        std::printf(" %12.2f", Ours->second / It->second);
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> Args = xml::bench::TakeMimeOption(argc, argv, GMimePath);
  int Count = static_cast<int>(Args.size());
  for (const TNamedInput& Input : cInputs)
    for (const TContender& Contender : cContenders)
      benchmark::RegisterBenchmark(
          (std::string("load/") + Input.Name + "/" + Contender.Name).c_str(),
          [Contender, Input](benchmark::State& S) { RunLoad(S, Contender.Loader, Input.Input); })
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&Count, Args.data());
  xmlInitParser();
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintRatios(Reporter);
  xmlCleanupParser();
  benchmark::Shutdown();
  return 0;
}
