// The settings store on POSIX: each key is one text file of typed values, e.g.
//   "Autostart"=dword:00000001
//   "Folder"="C:\\Program Files"
// Lines end in LF or CR LF. A write changes only the line of the value it writes (or adds one)
// and keeps every other line as it stands. It replaces the file as a whole (write, flush,
// rename), so a crash leaves either the old or the new file and never loses a setting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

#include "driver/platform/posix/PosixPlatform.h"
#include "xml/encoding/Encodings.h"

namespace taskhelper {

namespace {

// One line of a key's file. Lines that hold no value (comments, blank lines, whatever a later
// version may add) are kept as they stand, so that a write changes only the value it writes.
struct TStoredLine {
  std::string Text;    // without its line end
  std::string Ending;  // "\n", "\r\n", or empty for a last line without one
  bool IsValue = false;
  std::string Name;  // of a value: as written in the file, without quotes
  std::string Data;  // of a value: what follows the "=", as it stands
};

bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// Reads a value from a line of the form `"name"=data`; anything else is no value.
void ParseValue(TStoredLine& ALine) {
  const std::string& Text = ALine.Text;
  const size_t Close = Text.size() >= 3 && Text[0] == '"' ? Text.find("\"=", 1) : std::string::npos;
  ALine.IsValue = Close != std::string::npos;
  if (!ALine.IsValue) return;
  ALine.Name = Text.substr(1, Close - 1);
  ALine.Data = Text.substr(Close + 2);
}

// Splits a key's file into lines; both LF and CR LF end a line.
std::vector<TStoredLine> SplitLines(const std::string& AContent) {
  std::vector<TStoredLine> Lines;
  size_t Start = 0;
  while (Start < AContent.size()) {
    const size_t Lf = AContent.find('\n', Start);
    TStoredLine Line;
    const size_t End = Lf == std::string::npos ? AContent.size() : Lf;
    const bool Cr = End > Start && AContent[End - 1] == '\r' && Lf != std::string::npos;
    Line.Text = AContent.substr(Start, End - Start - (Cr ? 1 : 0));
    Line.Ending = Lf == std::string::npos ? "" : Cr ? "\r\n" : "\n";
    ParseValue(Line);
    Lines.push_back(std::move(Line));
    Start = End + 1;
  }
  return Lines;
}

// A dword is written "dword:" and exactly eight hexadecimal digits (no sign, no blank); false
// for anything else.
bool ParseDword(const std::string& AData, uint32_t& ANumber) {
  static constexpr std::string_view kPrefix = "dword:";
  if (AData.size() != kPrefix.size() + 8 || AData.compare(0, kPrefix.size(), kPrefix) != 0)
    return false;
  const char* Digits = AData.data() + kPrefix.size();
  const std::from_chars_result Result = std::from_chars(Digits, Digits + 8, ANumber, 16);
  return Result.ec == std::errc() && Result.ptr == Digits + 8;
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
    std::ifstream In(FFileName, std::ios::binary);
    FLines = SplitLines(std::string(std::istreambuf_iterator<char>(In), {}));
  }

  bool ValueExists(const std::u16string& AName) override {
    return Find(FLines, AName) != kNotFound;
  }

  int32_t ReadInteger(const std::u16string& AName) override {
    const size_t Index = Find(FLines, AName);
    uint32_t Number = 0;
    if (Index == kNotFound || !ParseDword(FLines[Index].Data, Number))
      throw ERegistryException("Invalid data type for '" + xml::xmlUtf16ToUtf8(AName) + "'");
    return static_cast<int32_t>(Number);
  }

  void WriteInteger(const std::u16string& AName, int32_t AValue) override {
    const std::string Name = xml::xmlUtf16ToUtf8(AName);
    if (!FOpened) throw ERegistryException("Failed to set data for '" + Name + "'");
    char Data[16];
    std::snprintf(Data, sizeof Data, "dword:%08x", static_cast<uint32_t>(AValue));
    std::vector<TStoredLine> Updated = FLines;
    size_t Index = Find(Updated, AName);
    if (Index == kNotFound) {
      // A new value goes last, with the file's own line end.
      TStoredLine Line;
      Line.Ending = LineEnd();
      if (!Updated.empty() && Updated.back().Ending.empty()) Updated.back().Ending = Line.Ending;
      Line.IsValue = true;
      Line.Name = Name;
      Updated.push_back(std::move(Line));
      Index = Updated.size() - 1;
    }
    // The value read is the one written (the first of its name); it keeps its place and the
    // spelling of its name.
    TStoredLine& Target = Updated[Index];
    Target.Data = Data;
    Target.Text = "\"" + Target.Name + "\"=" + Target.Data;
    if (!Replace(Updated)) throw ERegistryException("Failed to set data for '" + Name + "'");
    FLines = std::move(Updated);
  }

  void Close() override {}

 private:
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  // The first line that holds a value of this name (compared without regard to case).
  static size_t Find(const std::vector<TStoredLine>& ALines, const std::u16string& AName) {
    const std::string Name = xml::xmlUtf16ToUtf8(AName);
    for (size_t I = 0; I < ALines.size(); ++I)
      if (ALines[I].IsValue && SameName(ALines[I].Name, Name)) return I;
    return kNotFound;
  }

  // The line end of a new line: the file's own (that of its first line), else LF.
  std::string LineEnd() const {
    for (const TStoredLine& Line : FLines)
      if (!Line.Ending.empty()) return Line.Ending;
    return "\n";
  }

  bool Replace(const std::vector<TStoredLine>& ALines) const {
    std::string Text;
    for (const TStoredLine& Line : ALines) Text += Line.Text + Line.Ending;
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
  std::vector<TStoredLine> FLines;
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
