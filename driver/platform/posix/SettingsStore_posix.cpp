// The settings store on POSIX: each key is one text file of typed values, e.g.
//   "Autostart"=dword:00000001
//   "Folder"="C:\\Program Files"
// A write replaces the file as a whole (write, flush, rename), so a crash leaves either the old
// or the new file and never loses a setting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/platform/posix/PosixPlatform.h"
#include "xml/text/Encodings.h"

namespace taskhelper {

namespace {

struct TStoredValue {
  std::string Name;  // as written in the file, without quotes
  std::string Data;  // what follows the "=", kept as it stands
};

bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// Parses one line `"name"=data`; false for anything else (comments, blank lines).
bool ParseLine(const std::string& ALine, TStoredValue& AValue) {
  if (ALine.size() < 3 || ALine[0] != '"') return false;
  const size_t Close = ALine.find("\"=", 1);
  if (Close == std::string::npos) return false;
  AValue.Name = ALine.substr(1, Close - 1);
  AValue.Data = ALine.substr(Close + 2);
  return true;
}

bool MakeFolders(const std::string& APath) {
  std::error_code Error;
  std::filesystem::create_directories(APath, Error);
  return !Error && std::filesystem::is_directory(APath, Error);
}

class TFileSettingsKey : public ISettingsKey {
 public:
  TFileSettingsKey(std::string AFileName, bool AOpened)
      : FFileName(std::move(AFileName)), FOpened(AOpened) {
    if (!FOpened) return;
    std::ifstream In(FFileName);
    std::string Line;
    TStoredValue Value;
    while (std::getline(In, Line))
      if (ParseLine(Line, Value)) FValues.push_back(Value);
  }

  bool ValueExists(const std::u16string& AName) override { return Find(AName) != nullptr; }

  int32_t ReadInteger(const std::u16string& AName) override {
    const TStoredValue* Value = Find(AName);
    const std::string Name = xml::xmlUtf16ToUtf8(AName);
    if (!Value) throw ERegistryException("Invalid data type for '" + Name + "'");
    static constexpr char kPrefix[] = "dword:";
    const std::string& Data = Value->Data;
    if (Data.size() != sizeof kPrefix - 1 + 8 || Data.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
      throw ERegistryException("Invalid data type for '" + Name + "'");
    char* End = nullptr;
    const unsigned long Number = std::strtoul(Data.c_str() + sizeof kPrefix - 1, &End, 16);
    if (*End != '\0') throw ERegistryException("Invalid data type for '" + Name + "'");
    return static_cast<int32_t>(static_cast<uint32_t>(Number));
  }

  void WriteInteger(const std::u16string& AName, int32_t AValue) override {
    const std::string Name = xml::xmlUtf16ToUtf8(AName);
    if (!FOpened) throw ERegistryException("Failed to set data for '" + Name + "'");
    char Data[16];
    std::snprintf(Data, sizeof Data, "dword:%08x", static_cast<uint32_t>(AValue));
    std::vector<TStoredValue> Updated = FValues;
    TStoredValue* Existing = nullptr;
    for (TStoredValue& Value : Updated)
      if (SameName(Value.Name, Name)) Existing = &Value;
    if (Existing) Existing->Data = Data;
    else Updated.push_back({Name, Data});
    if (!Replace(Updated)) throw ERegistryException("Failed to set data for '" + Name + "'");
    FValues = std::move(Updated);
  }

  void Close() override {}

 private:
  const TStoredValue* Find(const std::u16string& AName) const {
    const std::string Name = xml::xmlUtf16ToUtf8(AName);
    for (const TStoredValue& Value : FValues)
      if (SameName(Value.Name, Name)) return &Value;
    return nullptr;
  }

  bool Replace(const std::vector<TStoredValue>& AValues) const {
    std::string Text;
    for (const TStoredValue& Value : AValues) Text += "\"" + Value.Name + "\"=" + Value.Data + "\n";
    const std::string Temporary = FFileName + ".tmp";
    const int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (Fd < 0) return false;
    const bool Written = ::write(Fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    const bool Synced = Written && ::fsync(Fd) == 0;
    ::close(Fd);
    if (!Synced || ::rename(Temporary.c_str(), FFileName.c_str()) != 0) {
      ::unlink(Temporary.c_str());
      return false;
    }
    return true;
  }

  std::string FFileName;
  bool FOpened;
  std::vector<TStoredValue> FValues;
};

}  // namespace

std::string SettingsStoreFolder() {
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  if (Config && *Config == '/') return std::string(Config) + "/taskhelper";
  const char* Home = std::getenv("HOME");
  return std::string(Home && *Home ? Home : ".") + "/.config/taskhelper";
}

std::unique_ptr<ISettingsKey> TPosixPlatform::OpenSettingsKey(const std::u16string& APath) {
  // "\Software\Morvek\Quorvane" becomes <store>/Software/Morvek/Quorvane.key; pieces that could
  // leave the store ("." and "..", a "/") never take part.
  std::string Folder = SettingsStoreFolder();
  std::string Leaf;
  std::stringstream Pieces(xml::xmlUtf16ToUtf8(APath));
  std::string Piece;
  while (std::getline(Pieces, Piece, '\\')) {
    if (Piece.empty() || Piece == "." || Piece == ".." || Piece.find('/') != std::string::npos)
      continue;
    if (!Leaf.empty()) Folder += "/" + Leaf;
    Leaf = Piece;
  }
  if (Leaf.empty()) Leaf = "root";
  const std::string FileName = Folder + "/" + Leaf + ".key";
  bool Opened = MakeFolders(Folder);
  if (Opened) {
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    Opened = Fd >= 0;
    if (Opened) ::close(Fd);
  }
  return std::make_unique<TFileSettingsKey>(FileName, Opened);
}

}  // namespace taskhelper
