// Saving a loaded document to memory, next to pugixml, tinyxml2 and libxml2 on the same input.
//
// The documents of the loading bench: Debian's shared-mime-info database (freedesktop.org.xml:
// 2.4 MB of UTF-8 in many languages, with a DTD) and the generated catalogue of at least 50 MB.
// Each contender loads the input once, outside the timing; then each iteration saves the whole
// document to a memory buffer, in two layouts:
// - as loaded: the white space between elements kept on load and no layout added on saving (this
//   library's xfPreserve, pugixml format_raw, tinyxml2's compact printer, libxml2's plain dump),
//   so the output is about the input;
// - indented: the white space dropped on load and each library's indenting layout on saving.
// Throughput is output bytes per second. The table at the end gives it in MB/s (10^6 bytes) for
// each contender, and this library's throughput divided by each peer's.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <tinyxml2.h>
#include <cstdio>
#include <iostream>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/BenchDocuments.h"
#include "xml/document/XmlDocument.h"

namespace {

struct TInput {
  std::string Name;
  std::string Text;
};

const std::vector<TInput>& Inputs() {
  static const std::vector<TInput> List = [] {
    std::vector<TInput> Result;
    std::string Mime = xml::bench::ReadWholeFile(xml::bench::cMimeDatabasePath);
    if (Mime.empty())
      std::cerr << "missing " << xml::bench::cMimeDatabasePath
                << " (Debian package shared-mime-info)\n";
    else
      Result.push_back({"mime", std::move(Mime)});
    Result.push_back({"generated", xml::bench::GenerateDocument(50u << 20)});
    return Result;
  }();
  return List;
}

void Record(benchmark::State& State, size_t OutputBytes) {
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(OutputBytes));
  State.counters["output_MB"] = double(OutputBytes) / 1e6;
}

// --- the contenders ----------------------------------------------------------------------------

void BM_Quorvane(benchmark::State& State, const TInput& Input, bool Indented) {
  auto Doc = xml::TXmlDocument::Create();
  if (Indented) Doc->SetXmlFormat(xml::xfReadable);
  Doc->SetEolStyle(xml::esLF);
  xml::TFastMemStream Source(int32_t(Input.Text.size()));
  Source.Write(Input.Text.data(), int32_t(Input.Text.size()));
  Source.SetPosition(0);
  Doc->LoadFromStream(Source);
  size_t Size = 0;
  for (auto _ : State) {
    xml::TFastMemStream Out(1 << 16);
    Doc->SaveToStream(Out);
    Size = size_t(Out.Size());
    benchmark::DoNotOptimize(Out.Memory());
  }
  Record(State, Size);
}

struct TStringWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* Data, size_t Size) override {
    Text.append(static_cast<const char*>(Data), Size);
  }
};

void BM_Pugixml(benchmark::State& State, const TInput& Input, bool Indented) {
  pugi::xml_document Doc;
  const unsigned Options = pugi::parse_full | (Indented ? 0u : unsigned(pugi::parse_ws_pcdata));
  Doc.load_buffer(Input.Text.data(), Input.Text.size(), Options);
  size_t Size = 0;
  for (auto _ : State) {
    TStringWriter Out;
    Doc.save(Out, "\t", Indented ? pugi::format_indent : pugi::format_raw);
    Size = Out.Text.size();
    benchmark::DoNotOptimize(Out.Text.data());
  }
  Record(State, Size);
}

void BM_Tinyxml2(benchmark::State& State, const TInput& Input, bool Indented) {
  tinyxml2::XMLDocument Doc(
      true, Indented ? tinyxml2::COLLAPSE_WHITESPACE : tinyxml2::PRESERVE_WHITESPACE);
  Doc.Parse(Input.Text.data(), Input.Text.size());
  size_t Size = 0;
  for (auto _ : State) {
    tinyxml2::XMLPrinter Out(nullptr, !Indented);
    Doc.Print(&Out);
    Size = size_t(Out.CStrSize() - 1);
    benchmark::DoNotOptimize(Out.CStr());
  }
  Record(State, Size);
}

void BM_Libxml2(benchmark::State& State, const TInput& Input, bool Indented) {
  xmlDocPtr Doc = xmlReadMemory(Input.Text.data(), int(Input.Text.size()), nullptr, nullptr,
                                Indented ? XML_PARSE_NOBLANKS : 0);
  size_t Size = 0;
  for (auto _ : State) {
    xmlChar* Out = nullptr;
    int Length = 0;
    xmlDocDumpFormatMemory(Doc, &Out, &Length, Indented ? 1 : 0);
    Size = size_t(Length);
    benchmark::DoNotOptimize(Out);
    xmlFree(Out);
  }
  xmlFreeDoc(Doc);
  Record(State, Size);
}

void RegisterAll() {
  for (const TInput& Input : Inputs())
    for (bool Indented : {false, true}) {
      const std::string Case = Input.Name + (Indented ? "/indented" : "/as-loaded");
      using TBench = void (*)(benchmark::State&, const TInput&, bool);
      const std::pair<const char*, TBench> Contenders[] = {{"quorvane", BM_Quorvane},
                                                           {"pugixml", BM_Pugixml},
                                                           {"tinyxml2", BM_Tinyxml2},
                                                           {"libxml2", BM_Libxml2}};
      for (const auto& [Name, Bench] : Contenders)
        benchmark::RegisterBenchmark(("save/" + Case + "/" + Name).c_str(), Bench, Input, Indented)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0)
            ->UseRealTime();
    }
}

// Prints throughput (MB/s) per case and contender and this library's ratio to each peer.
class TSummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Reports) override {
    ConsoleReporter::ReportRuns(Reports);
    for (const Run& R : Reports) {
      const std::string Name = R.run_name.function_name;
      const size_t Slash = Name.rfind('/');
      const auto Rate = R.counters.find("bytes_per_second");
      if (Slash == std::string::npos || Rate == R.counters.end()) continue;
      FMBps[Name.substr(5, Slash - 5)][Name.substr(Slash + 1)] = Rate->second.value / 1e6;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %10s %10s %10s %10s   %s\n", "case (MB/s)", "quorvane", "pugixml",
                "tinyxml2", "libxml2", "quorvane / pugixml, tinyxml2, libxml2");
    for (auto& [Case, Row] : FMBps) {
      const double Own = Row["quorvane"];
      std::printf("%-22s %10.0f %10.0f %10.0f %10.0f   %.2f  %.2f  %.2f\n", Case.c_str(), Own,
                  Row["pugixml"], Row["tinyxml2"], Row["libxml2"], Own / Row["pugixml"],
                  Own / Row["tinyxml2"], Own / Row["libxml2"]);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> FMBps;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterAll();
  TSummaryReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  xmlCleanupParser();
  return 0;
}
