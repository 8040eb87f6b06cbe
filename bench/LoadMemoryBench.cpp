// The peak memory of loading a document, beside pugixml, tinyxml2 and libxml2 on the same bytes:
// the shared MIME database and the generated catalogue of at least 50 MB. Each load runs in a
// child process of its own, which reads its resident size before the load and its high-water mark
// after it; the difference is what the load needed at its peak (tree, buffers and anything freed
// before the end), with the input text already in memory.
//
//   load_memory_bench [--mime=PATH]
#include <libxml/parser.h>
#include <malloc.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "BenchDocuments.h"
#include "xml/document/XmlDocument.h"

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
long StatusKilobytes(const char* AField) {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  const size_t Length = std::strlen(AField);
  while (std::getline(Status, Line))
    if (Line.compare(0, Length, AField) == 0 && Line.size() > Length && Line[Length] == ':')
      return std::strtol(Line.c_str() + Length + 1, nullptr, 10);
  return -1;
}

// Each loader keeps its tree until it returns, so the peak includes the whole tree.
bool LoadWithThisLibrary(const std::string& AText) {
  auto Doc = xml::TXmlDocument::Create();
  Doc->SetXmlFormat(xml::xfCompact);  // as in the loading bench
  Doc->ReadFromString(AText);
  return Doc->RootNodeCount() > 0;
}

bool LoadWithPugixml(const std::string& AText) {
  pugi::xml_document Doc;
  return static_cast<bool>(Doc.load_buffer(AText.data(), AText.size()));
}

bool LoadWithTinyxml2(const std::string& AText) {
  tinyxml2::XMLDocument Doc;
  return Doc.Parse(AText.data(), AText.size()) == tinyxml2::XML_SUCCESS;
}

bool LoadWithLibxml2(const std::string& AText) {
  xmlDocPtr Doc = xmlReadMemory(AText.data(), static_cast<int>(AText.size()), "bench.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_HUGE);
  const bool Ok = Doc != nullptr;
  xmlFreeDoc(Doc);
  return Ok;
}

struct TContender {
  const char* Name;
  bool (*Load)(const std::string&);
};
const TContender cContenders[] = {{"quorvane", LoadWithThisLibrary},
                                  {"pugixml", LoadWithPugixml},
                                  {"tinyxml2", LoadWithTinyxml2},
                                  {"libxml2", LoadWithLibxml2}};

// The peak growth in kB of one load in a child process, or -1 when the child failed.
long PeakOfLoad(const TContender& AContender, const std::string& AText) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return -1;
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    // Free heap pages the parent left resident would take part of the load unseen.
    malloc_trim(0);
    const long Before = StatusKilobytes("VmRSS");
    const bool Loaded = AContender.Load(AText);
    const long Peak = StatusKilobytes("VmHWM");
    const long Growth = Loaded && Before >= 0 && Peak >= 0 ? Peak - Before : -1;
    const ssize_t Written = write(Pipe[1], &Growth, sizeof Growth);
    _exit(Written == sizeof Growth ? 0 : 1);
  }
  close(Pipe[1]);
  long Growth = -1;
  if (Child < 0 || read(Pipe[0], &Growth, sizeof Growth) != sizeof Growth) Growth = -1;
  close(Pipe[0]);
  if (Child > 0) waitpid(Child, nullptr, 0);
  return Growth;
}

}  // namespace

int main(int argc, char** argv) {
  std::string MimePath = xml::bench::cMimeDatabasePath;
  xml::bench::TakeMimeOption(argc, argv, MimePath);
  xmlInitParser();
  struct TInput {
    const char* Name;
    std::string Text;
  };
  const TInput Inputs[] = {{"mime", xml::bench::ReadWholeFile(MimePath)},
                           {"generated", xml::bench::GenerateDocument(50u << 20)}};
  std::printf("%-10s %-10s %12s %12s\n", "input", "library", "peak MB", "ours/theirs");
  for (const TInput& Input : Inputs) {
    if (Input.Text.empty()) {
      std::printf("%-10s (not available)\n", Input.Name);
      continue;
    }
    long Ours = -1;
    for (const TContender& Contender : cContenders) {
      const long Peak = PeakOfLoad(Contender, Input.Text);
      if (Contender.Load == LoadWithThisLibrary) Ours = Peak;
      std::printf("%-10s %-10s %12.1f", Input.Name, Contender.Name, double(Peak) / 1024);
      if (Peak > 0 && Ours > 0 && Contender.Load != LoadWithThisLibrary)
        std::printf(" %12.2f", double(Ours) / double(Peak));
      std::printf("\n");
    }
  }
  xmlCleanupParser();
  return 0;
}
