// Memory of the document model per element, next to pugixml on the same tree: a root with
// many elements, each holding one attribute and one text, as a task file or a data export has.
//
// Two counts per contender:
// - bytes_per_element: the bytes the library asked for, from a count of its allocations (global
//   operator new here; pugixml's own allocation hooks);
// - heap_per_element: what the C library's heap grew by (mallinfo2), allocator overhead included.
// Each comes for values that are all distinct and for values that repeat, since this library
// interns every name and value once per document. The time of a round, building the tree and
// destroying it with its document, is the time of building a tree in code; after the runs a
// table sets both libraries side by side.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "xml/document/XmlDocument.h"

namespace {

// --- counting of requested bytes -------------------------------------------------------------

size_t GLiveBytes = 0;

// Each block carries its size in front, so that the count can be lowered on release.
constexpr size_t cHeader = alignof(std::max_align_t);

void* CountedAllocate(size_t Size) {
  auto* Block = static_cast<unsigned char*>(std::malloc(Size + cHeader));
  if (!Block) return nullptr;
  *reinterpret_cast<size_t*>(Block) = Size;
  GLiveBytes += Size;
  return Block + cHeader;
}

void CountedRelease(void* P) {
  if (!P) return;
  auto* Block = static_cast<unsigned char*>(P) - cHeader;
  GLiveBytes -= *reinterpret_cast<size_t*>(Block);
  std::free(Block);
}

size_t HeapInUse() {
  const struct mallinfo2 Info = mallinfo2();
  return Info.uordblks + Info.hblkhd;
}

// The heap figure includes the count headers of the blocks made meanwhile; they are taken off.
struct TMeasure {
  size_t Bytes = GLiveBytes;
  size_t Heap = HeapInUse();
};

struct TTexts {
  std::string Id;
  std::string Text;
};

TTexts TextsOf(int64_t Index, bool Distinct) {
  if (!Distinct) return {"1", "some text"};
  return {std::to_string(Index), "some text " + std::to_string(Index)};
}

void Report(benchmark::State& State, const TMeasure& Before, size_t Blocks, int64_t Elements) {
  const double N = double(Elements);
  const size_t Bytes = GLiveBytes - Before.Bytes;
  const size_t Heap = HeapInUse() - Before.Heap - Blocks * cHeader;
  State.counters["bytes_per_element"] = double(Bytes) / N;
  State.counters["heap_per_element"] = double(Heap) / N;
}

// --- this library ------------------------------------------------------------------------------

size_t GBlocks = 0;  // blocks made through the counted operator new

void BM_Quorvane(benchmark::State& State) {
  const int64_t Elements = State.range(0);
  const bool Distinct = State.range(1) != 0;
  for (auto _ : State) {
    auto Doc = xml::TXmlDocument::Create();
    xml::TElement* Root = Doc->Root();
    Root->SetName("root");
    const TMeasure Before;
    const size_t BlocksBefore = GBlocks;
    for (int64_t I = 0; I < Elements; ++I) {
      const TTexts T = TextsOf(I, Distinct);
      xml::TXmlNode* Item = Root->NodeNew("item");
      Item->AttributeAdd("id", T.Id);
      Item->SetValue(T.Text);
    }
    Report(State, Before, GBlocks - BlocksBefore, Elements);
  }
}

// --- pugixml -------------------------------------------------------------------------------------

size_t GPugiBlocks = 0;

void* PugiAllocate(size_t Size) {
  ++GPugiBlocks;
  return CountedAllocate(Size);
}

void BM_Pugixml(benchmark::State& State) {
  const int64_t Elements = State.range(0);
  const bool Distinct = State.range(1) != 0;
  pugi::set_memory_management_functions(PugiAllocate, CountedRelease);
  for (auto _ : State) {
    pugi::xml_document Doc;
    pugi::xml_node Root = Doc.append_child("root");
    const TMeasure Before;
    const size_t BlocksBefore = GPugiBlocks + GBlocks;
    for (int64_t I = 0; I < Elements; ++I) {
      const TTexts T = TextsOf(I, Distinct);
      pugi::xml_node Item = Root.append_child("item");
      Item.append_attribute("id").set_value(T.Id.c_str());
      Item.append_child(pugi::node_pcdata).set_value(T.Text.c_str());
    }
    Report(State, Before, GPugiBlocks + GBlocks - BlocksBefore, Elements);
  }
}

// Arguments: elements, distinct values (1) or repeated ones (0).
BENCHMARK(BM_Quorvane)->Args({200000, 1})->Args({200000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml)->Args({200000, 1})->Args({200000, 0})->Unit(benchmark::kMillisecond);

// --- the table ---------------------------------------------------------------------------------

// Keeps, by run name, the CPU time of a round (steadier than the wall time on a shared machine)
// and the bytes per element.
class TSideBySide : public benchmark::ConsoleReporter {
 public:
  struct TFigures {
    double Time = 0;
    double Bytes = 0;
  };
  void ReportRuns(const std::vector<Run>& ARuns) override {
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& R : ARuns) {
      if (R.error_occurred || R.run_type == Run::RT_Aggregate) continue;
      const auto Bytes = R.counters.find("bytes_per_element");
      Figures[R.run_name.str()] = {R.GetAdjustedCPUTime(),
                                   Bytes == R.counters.end() ? 0.0 : Bytes->second.value};
    }
  }
  void Print() const {
    std::printf("\n%-9s %12s %12s %12s %12s\n", "values", "cpu ms ours", "cpu ms pugi",
                "time ratio", "bytes/elem");
    for (const char* Values : {"1", "0"}) {
      const auto Ours = Figures.find(std::string("BM_Quorvane/200000/") + Values);
      const auto Theirs = Figures.find(std::string("BM_Pugixml/200000/") + Values);
      if (Ours == Figures.end() || Theirs == Figures.end()) continue;
      std::printf("%-9s %12.1f %12.1f %12.2f %5.0f / %4.0f\n",
                  *Values == '1' ? "distinct" : "repeated", Ours->second.Time, Theirs->second.Time,
                  Ours->second.Time / Theirs->second.Time, Ours->second.Bytes,
                  Theirs->second.Bytes);
    }
  }
  std::map<std::string, TFigures> Figures;
};

}  // namespace

int main(int argc, char** argv) {
  // Memory freed stays with the process, for both libraries alike: otherwise each round's time
  // depends on whether the C library gave the last round's pages back to the system, whose
  // mapping them again can cost more than building the tree.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  benchmark::Initialize(&argc, argv);
  TSideBySide Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.Print();
  benchmark::Shutdown();
  return 0;
}

// Every allocation of the program goes through the count.
void* operator new(size_t Size) {
  ++GBlocks;
  if (void* P = CountedAllocate(Size)) return P;
  throw std::bad_alloc();
}
void* operator new[](size_t Size) {
  return operator new(Size);
}
void operator delete(void* P) noexcept {
  CountedRelease(P);
}
void operator delete[](void* P) noexcept {
  CountedRelease(P);
}
void operator delete(void* P, size_t) noexcept {
  CountedRelease(P);
}
void operator delete[](void* P, size_t) noexcept {
  CountedRelease(P);
}
