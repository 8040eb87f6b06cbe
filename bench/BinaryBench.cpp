// The binary form beside the text: saving and loading a document in the binary form, loading the
// same document from its text with this library and with pugixml, in one run on the same
// documents (the shared MIME database and a generated document of at least 50 MB). Each load
// builds the whole tree and destroys it again. After the runs two tables follow: the throughput
// of each, in megabytes of the text per second so that the figures compare, with the binary
// load's ratio to each text load; and the size of the binary form beside the text and the text
// compressed with gzip (zlib, level 6).
//
//   binary_bench [--benchmark_filter=...] [--mime=PATH]
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "BenchDocuments.h"
#include "RatioReporter.h"
#include "xml/document/XmlDocument.h"

namespace {

std::string GMimePath = xml::bench::cMimeDatabasePath;

struct TInput {
  const char* Name;
  std::string Text;
  std::string Form;  // the binary form of the text loaded without layout white space
};

std::unique_ptr<xml::TXmlDocument> NewDocument() {
  auto Doc = xml::TXmlDocument::Create();
  Doc->SetXmlFormat(xml::xfCompact);  // white space between elements is not kept, as by pugixml
  return Doc;
}

std::string BinaryForm(const std::string& AText) {
  auto Doc = NewDocument();
  Doc->ReadFromString(AText);
  xml::TStringStream Form;
  Doc->SaveToBinaryStream(Form);
  return Form.DataString();
}

TInput& Input(int AIndex) {
  static std::vector<TInput> Inputs = [] {
    std::vector<TInput> Result{{"mime", xml::bench::ReadWholeFile(GMimePath), {}},
                               {"generated", xml::bench::GenerateDocument(50u << 20), {}}};
    for (TInput& Each : Result)
      if (!Each.Text.empty()) Each.Form = BinaryForm(Each.Text);
    return Result;
  }();
  return Inputs[static_cast<size_t>(AIndex)];
}
constexpr int cInputCount = 2;

// --- the contenders; each counts the bytes of the text, so that the rates compare ---

void TextLoad(benchmark::State& AState, const TInput& AInput) {
  for (auto _ : AState) {
    auto Doc = NewDocument();
    Doc->ReadFromString(AInput.Text);
    benchmark::DoNotOptimize(Doc->RootNodeCount());
  }
}

void PugixmlLoad(benchmark::State& AState, const TInput& AInput) {
  for (auto _ : AState) {
    pugi::xml_document Doc;
    benchmark::DoNotOptimize(Doc.load_buffer(AInput.Text.data(), AInput.Text.size()));
  }
}

void BinaryLoad(benchmark::State& AState, const TInput& AInput) {
  xml::TStringStream Form(AInput.Form);
  for (auto _ : AState) {
    auto Doc = NewDocument();
    Form.SetPosition(0);
    Doc->LoadFromBinaryStream(Form);
    benchmark::DoNotOptimize(Doc->RootNodeCount());
  }
}

void BinarySave(benchmark::State& AState, const TInput& AInput) {
  auto Doc = NewDocument();
  Doc->ReadFromString(AInput.Text);
  xml::TFastMemStream Form(static_cast<int32_t>(AInput.Form.size()));
  for (auto _ : AState) {
    Form.Clear();
    Doc->SaveToBinaryStream(Form);
    benchmark::DoNotOptimize(Form.Size());
  }
}

struct TContender {
  const char* Name;
  void (*Run)(benchmark::State&, const TInput&);
};
const TContender cContenders[] = {{"binary-load", BinaryLoad},
                                  {"binary-save", BinarySave},
                                  {"text-load", TextLoad},
                                  {"pugixml-text-load", PugixmlLoad}};

void RunContender(benchmark::State& AState, const TContender& AContender, int AInput) {
  const TInput& In = Input(AInput);
  if (In.Text.empty()) {
    AState.SkipWithError("input not available");
    return;
  }
  AContender.Run(AState, In);
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) *
                           static_cast<int64_t>(In.Text.size()));
}

using xml::bench::TRatioReporter;

size_t GzipSize(const std::string& AText) {
  z_stream Stream{};
  // 15 + 16: a gzip wrapper, as the gzip tool writes it.
  if (deflateInit2(&Stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
  std::vector<unsigned char> Out(deflateBound(&Stream, AText.size()));
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AText.data()));
  Stream.avail_in = static_cast<uInt>(AText.size());
  Stream.next_out = Out.data();
  Stream.avail_out = static_cast<uInt>(Out.size());
  const int Result = deflate(&Stream, Z_FINISH);
  const size_t Size = Stream.total_out;
  deflateEnd(&Stream);
  return Result == Z_STREAM_END ? Size : 0;
}

void PrintTables(const TRatioReporter& AReporter) {
  std::printf("\n%-10s %-18s %10s %14s\n", "input", "operation", "MB/s", "binary load/x");
  for (int I = 0; I < cInputCount; ++I) {
    const std::string Prefix = std::string(Input(I).Name) + "/";
    const auto Binary = AReporter.Throughput.find(Prefix + "binary-load");
    for (const TContender& Contender : cContenders) {
      const auto It = AReporter.Throughput.find(Prefix + Contender.Name);
      if (It == AReporter.Throughput.end()) continue;
      std::printf("%-10s %-18s %10.1f", Input(I).Name, Contender.Name, It->second / 1e6);
      if (Binary != AReporter.Throughput.end() && It != Binary)
        std::printf(" %14.2f", Binary->second / It->second);
      std::printf("\n");
    }
  }
  std::printf("\n%-10s %12s %12s %8s %12s %8s\n", "input", "text bytes", "binary", "of text",
              "gzip text", "of text");
  for (int I = 0; I < cInputCount; ++I) {
    const TInput& In = Input(I);
    if (In.Text.empty()) continue;
    const double Text = static_cast<double>(In.Text.size());
    const size_t Gzip = GzipSize(In.Text);
    std::printf("%-10s %12zu %12zu %7.1f%% %12zu %7.1f%%\n", In.Name, In.Text.size(),
                In.Form.size(), 100.0 * static_cast<double>(In.Form.size()) / Text, Gzip,
                100.0 * static_cast<double>(Gzip) / Text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> Args = xml::bench::TakeMimeOption(argc, argv, GMimePath);
  int Count = static_cast<int>(Args.size());
  for (int I = 0; I < cInputCount; ++I)
    for (const TContender& Contender : cContenders)
      benchmark::RegisterBenchmark(
          (std::string(Input(I).Name) + "/" + Contender.Name).c_str(),
          [Contender, I](benchmark::State& S) { RunContender(S, Contender, I); })
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&Count, Args.data());
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintTables(Reporter);
  benchmark::Shutdown();
  return 0;
}
