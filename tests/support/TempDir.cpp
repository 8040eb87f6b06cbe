/*
 * Makes a new folder under the temp directory, retrying random names until creation succeeds;
 * destruction removes it and its contents, ignoring errors.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <random>
#include <string>

namespace xml {

TTempDir::TTempDir() {
  std::random_device Seed;
  const auto Base = std::filesystem::temp_directory_path();
  for (;;) {
    FPath = Base / ("qvtest-" + std::to_string(Seed()));
    if (std::filesystem::create_directory(FPath)) break;
  }
}

TTempDir::~TTempDir() {
  std::error_code Ignored;
  std::filesystem::remove_all(FPath, Ignored);
}

}  // namespace xml
