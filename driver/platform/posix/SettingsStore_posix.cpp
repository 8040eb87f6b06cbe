// The settings store on POSIX: each key is one text file below the store's folder (see
// SettingsText.h for what it holds). The store follows no symbolic link from its folder down,
// so a link planted there cannot send a read or a write elsewhere: every folder and file is
// opened relative to the one above it. A key is read once; a write replaces the file as a whole
// (a new file of a unique name created beside it, written, flushed, renamed over it), so a crash
// leaves either the old or the new file, and the file keeps its owner and mode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "driver/platform/posix/Descriptor.h"
#include "driver/platform/posix/NativeText.h"
#include "driver/platform/posix/PosixPlatform.h"
#include "driver/platform/posix/SettingsText.h"

namespace taskhelper {

namespace {

// Opens the folder AName inside AParent, creating it when missing; a symbolic link (or anything
// else that is no folder) is not opened.
TDescriptor OpenFolderIn(int AParent, const std::string& AName) {
  if (::mkdirat(AParent, AName.c_str(), 0777) != 0 && errno != EEXIST) return TDescriptor();
  return TDescriptor(
      ::openat(AParent, AName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool ReadAll(int AFd, std::string& AContent) {
  char Buffer[4096];
  for (;;) {
    const ssize_t N = ::read(AFd, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return false;
    if (N == 0) return true;
    AContent.append(Buffer, static_cast<size_t>(N));
  }
}

bool WriteAll(int AFd, std::string_view AContent) {
  while (!AContent.empty()) {
    const ssize_t N = ::write(AFd, AContent.data(), AContent.size());
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    AContent.remove_prefix(static_cast<size_t>(N));
  }
  return true;
}

// One key: its file AFileName in the folder AFolder. A key whose folder or file could not be
// opened, or whose file could not be read or understood, has no values and takes no writes: a
// write would replace what it could not read.
class TFileSettingsKey : public ISettingsKey {
 public:
  TFileSettingsKey(TDescriptor AFolder, std::string AFileName)
      : FFolder(std::move(AFolder)), FFileName(std::move(AFileName)) {
    FOpened = FFolder.Get() >= 0 && Read();
  }

  bool ValueExists(const std::u16string& AName) override {
    return FOpened && FText.Names(Utf16ToNative(AName));
  }

  int32_t ReadInteger(const std::u16string& AName) override {
    const std::string Name = Utf16ToNative(AName);
    const std::optional<uint32_t> Number = FOpened ? FText.Dword(Name) : std::nullopt;
    if (!Number) throw ERegistryException("Invalid data type for '" + Name + "'");
    return static_cast<int32_t>(*Number);
  }

  void WriteInteger(const std::u16string& AName, int32_t AValue) override {
    const std::string Name = Utf16ToNative(AName);
    if (!FOpened) throw ERegistryException("Failed to set data for '" + Name + "'");
    TSettingsText Updated = FText;
    Updated.SetDword(Name, static_cast<uint32_t>(AValue));
    if (!Replace(Updated.Bytes()))
      throw ERegistryException("Failed to set data for '" + Name + "'");
    FText = std::move(Updated);
  }

  void Close() override {}

 private:
  // Opens the file once, creating it when missing, and reads it whole.
  bool Read() {
    // Without waiting: a FIFO put in the file's place would block the open until a writer came.
    const TDescriptor File(
        ::openat(FFolder.Get(), FFileName.c_str(),
                 O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (File.Get() < 0 || ::fstat(File.Get(), &FInfo) != 0 || !S_ISREG(FInfo.st_mode)) return false;
    std::string Content;
    return ReadAll(File.Get(), Content) && FText.Parse(Content);
  }

  bool Replace(const std::string& ABytes) const {
    static std::atomic<unsigned> Counter{0};
    std::string Temporary;
    TDescriptor File;
    for (int Attempt = 0; Attempt < 100 && File.Get() < 0; ++Attempt) {
      Temporary = FFileName + ".~" + std::to_string(::getpid()) + "-" + std::to_string(Counter++);
      // A new name that nothing, a link least of all, may already hold.
      File.Reset(::openat(FFolder.Get(), Temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (File.Get() < 0 && errno != EEXIST) break;
    }
    if (File.Get() < 0) return false;
    // The file keeps its mode and, where this process may give it away, its owner.
    bool Done = ::fchmod(File.Get(), FInfo.st_mode & 07777) == 0;
    if (Done && (FInfo.st_uid != ::geteuid() || FInfo.st_gid != ::getegid()))
      (void)::fchown(File.Get(), FInfo.st_uid, FInfo.st_gid);
    Done = Done && WriteAll(File.Get(), ABytes) && ::fsync(File.Get()) == 0;
    // A write the file system takes only at the close fails there.
    Done = ::close(File.Release()) == 0 && Done;
    if (!Done ||
        ::renameat(FFolder.Get(), Temporary.c_str(), FFolder.Get(), FFileName.c_str()) != 0) {
      ::unlinkat(FFolder.Get(), Temporary.c_str(), 0);
      return false;
    }
    (void)::fsync(FFolder.Get());  // the rename lasts once the folder's entry is on disk
    return true;
  }

  TDescriptor FFolder;
  std::string FFileName;
  bool FOpened = false;
  struct stat FInfo {};
  TSettingsText FText;
};

}  // namespace

std::string SettingsConfigHome() {
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  if (Config && *Config == '/') return Config;
  const char* Home = std::getenv("HOME");
  return std::string(Home && *Home ? Home : ".") + "/.config";
}

std::unique_ptr<ISettingsKey> TPosixPlatform::OpenSettingsKey(const std::u16string& APath) {
  // "\Software\Morvek\Quorvane" becomes <config>/taskhelper/Software/Morvek/Quorvane.key; pieces
  // that could leave the store ("." and "..", a "/") never take part.
  std::vector<std::string> Folders{"taskhelper"};
  std::string Leaf;
  std::stringstream Pieces(Utf16ToNative(APath));
  std::string Piece;
  while (std::getline(Pieces, Piece, '\\')) {
    if (Piece.empty() || Piece == "." || Piece == ".." || Piece.find('/') != std::string::npos)
      continue;
    if (!Leaf.empty()) Folders.push_back(Leaf);
    Leaf = Piece;
  }
  if (Leaf.empty()) Leaf = "root";

  // The configuration folder itself is the user's choice and may well be a link.
  const std::string Home = SettingsConfigHome();
  std::error_code Ignored;
  std::filesystem::create_directories(Home, Ignored);
  TDescriptor Folder(::open(Home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& Name : Folders)
    if (Folder.Get() >= 0) Folder = OpenFolderIn(Folder.Get(), Name);
  return std::make_unique<TFileSettingsKey>(std::move(Folder), Leaf + ".key");
}

}  // namespace taskhelper
