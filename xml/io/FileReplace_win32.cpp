#include <windows.h>

#include <atomic>
#include <string>

#include "xml/debug/Errors.h"
#include "xml/io/FileReplacePlatform.h"
#include "xml/unicode/Win32Text.h"

namespace xml::detail {
namespace {

[[noreturn]] void Fail(bool ACreating, const Utf8String& AFileName, DWORD AError) {
  const std::string Reason = xmlSysErrorMessage(AError);
  if (ACreating) throw EFCreateError("Cannot create file \"" + AFileName + "\". " + Reason);
  throw EWriteError("Cannot write file \"" + AFileName + "\". " + Reason);
}

// A new, exclusively created file beside ATarget; its name is returned in AName.
HANDLE CreateBeside(const std::wstring& ATarget, std::wstring& AName) {
  static std::atomic<unsigned> Counter{0};
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    AName = ATarget + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(Counter++);
    const HANDLE File = CreateFileW(AName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return File;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// Whether ATarget names a device or a pipe (NUL, CON, \\.\pipe\...), which is written directly.
bool IsDeviceOrPipe(const std::wstring& ATarget) {
  const HANDLE Probe =
      CreateFileW(ATarget.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (Probe == INVALID_HANDLE_VALUE) return false;
  const DWORD Type = GetFileType(Probe);
  CloseHandle(Probe);
  return Type == FILE_TYPE_CHAR || Type == FILE_TYPE_PIPE;
}

class TWin32Target : public TReplacementTarget {
 public:
  explicit TWin32Target(const Utf8String& AFileName) : FFileName(AFileName) {}
  ~TWin32Target() override {
    if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
    if (!FTemporary.empty()) DeleteFileW(FTemporary.c_str());
  }
  TWin32Target(const TWin32Target&) = delete;
  TWin32Target& operator=(const TWin32Target&) = delete;

  void Open() {
    std::u16string Wide;
    if (!xmlUtf8ToSystemWide(FFileName, Wide))
      Fail(true, FFileName,
           FFileName.find('\0') != Utf8String::npos ? ERROR_INVALID_NAME
                                                    : ERROR_NO_UNICODE_TRANSLATION);
    FTarget.assign(Wide.begin(), Wide.end());
    const DWORD Attributes = GetFileAttributesW(FTarget.c_str());
    FExists = Attributes != INVALID_FILE_ATTRIBUTES;
    // A folder is no file to replace; the system refuses to create one by that name the same way.
    if (FExists && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
      Fail(true, FFileName, ERROR_ACCESS_DENIED);
    if (IsDeviceOrPipe(FTarget)) {
      FInPlace = true;
      FFile = CreateFileW(FTarget.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (FFile == INVALID_HANDLE_VALUE) Fail(true, FFileName, GetLastError());
      return;
    }
    FFile = CreateBeside(FTarget, FTemporary);
    if (FFile == INVALID_HANDLE_VALUE) {
      const DWORD Error = GetLastError();
      FTemporary.clear();
      Fail(true, FFileName, Error);
    }
  }

  void Write(const char* ABytes, size_t ACount) override {
    while (ACount > 0) {
      const DWORD Piece = ACount > 0x40000000 ? 0x40000000 : DWORD(ACount);
      DWORD Written = 0;
      if (!WriteFile(FFile, ABytes, Piece, &Written, nullptr))
        Fail(false, FFileName, GetLastError());
      if (Written == 0) Fail(false, FFileName, ERROR_WRITE_FAULT);
      ABytes += Written;
      ACount -= Written;
    }
  }

  void Commit() override {
    if (!FInPlace && !FlushFileBuffers(FFile)) Fail(false, FFileName, GetLastError());
    const HANDLE File = FFile;
    FFile = INVALID_HANDLE_VALUE;
    if (!CloseHandle(File)) Fail(false, FFileName, GetLastError());
    if (FInPlace) return;
    // ReplaceFileW keeps the original's attributes, security and identity; a missing target is
    // simply the new file moved into place.
    const bool Done =
        FExists ? ReplaceFileW(FTarget.c_str(), FTemporary.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                : MoveFileExW(FTemporary.c_str(), FTarget.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!Done) Fail(false, FFileName, GetLastError());
    FTemporary.clear();
  }

  bool InPlace() const override { return FInPlace; }

 private:
  Utf8String FFileName;     // as the caller named it, for messages
  std::wstring FTarget;     // the file that is replaced or written
  std::wstring FTemporary;  // the new file beside it, until it takes the target's place
  HANDLE FFile = INVALID_HANDLE_VALUE;
  bool FExists = false;
  bool FInPlace = false;
};

}  // namespace

std::unique_ptr<TReplacementTarget> PlatformOpenReplacement(const Utf8String& AFileName) {
  auto Target = std::make_unique<TWin32Target>(AFileName);
  Target->Open();
  return Target;
}

}  // namespace xml::detail
