#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.
#include <filesystem>
#include <string>

namespace xml {

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  // Names are UTF-8, as everywhere in the library (a plain std::string path would take the
  // system's code page on Windows).
  std::string Path() const { return Utf8(FPath); }
  std::string File(const std::string& AName) const {
    return Utf8(FPath / std::filesystem::path(std::u8string(AName.begin(), AName.end())));
  }

 private:
  static std::string Utf8(const std::filesystem::path& APath) {
    const std::u8string Text = APath.u8string();
    return std::string(Text.begin(), Text.end());
  }
  std::filesystem::path FPath;
};

}  // namespace xml
