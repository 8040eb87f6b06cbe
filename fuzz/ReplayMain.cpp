// Runs a fuzz target without the fuzzing engine: every file named on the command line, and every
// file inside each folder named there, is passed to LLVMFuzzerTestOneInput once, in name order.
// A fault in the target aborts the run; finding no file at all fails it too, so that a corpus
// that went missing is not taken for one that passes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> Inputs;
  for (int I = 1; I < argc; ++I) {
    const fs::path Path(argv[I]);
    if (fs::is_directory(Path)) {
      for (const fs::directory_entry& Entry : fs::directory_iterator(Path))
        if (Entry.is_regular_file()) Inputs.push_back(Entry.path());
    } else {
      Inputs.push_back(Path);
    }
  }
  std::sort(Inputs.begin(), Inputs.end());
  if (Inputs.empty()) {
    std::fprintf(stderr, "no input found\n");
    return 1;
  }
  for (const fs::path& Input : Inputs) {
    std::ifstream File(Input, std::ios::binary);
    if (!File) {
      std::fprintf(stderr, "cannot read %s\n", Input.string().c_str());
      return 1;
    }
    const std::string Data((std::istreambuf_iterator<char>(File)),
                           std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Data.data()), Data.size());
  }
  std::printf("%zu passed, 0 failed\n", Inputs.size());
  return 0;
}
