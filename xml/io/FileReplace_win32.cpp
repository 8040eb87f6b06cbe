#include <windows.h>

#include <atomic>
#include <string>

#include "xml/debug/Errors.h"
#include "xml/io/FileReplace.h"
#include "xml/unicode/Win32Text.h"

namespace xml {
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

bool WriteAll(HANDLE AFile, std::string_view AContent) {
  while (!AContent.empty()) {
    const DWORD Piece = AContent.size() > 0x40000000 ? 0x40000000 : DWORD(AContent.size());
    DWORD Written = 0;
    if (!WriteFile(AFile, AContent.data(), Piece, &Written, nullptr)) return false;
    if (Written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    AContent.remove_prefix(Written);
  }
  return true;
}

}  // namespace

void xmlReplaceFile(const Utf8String& AFileName, std::string_view AContent) {
  std::u16string Wide;
  if (!xmlUtf8ToSystemWide(AFileName, Wide))
    Fail(true, AFileName,
         AFileName.find('\0') != Utf8String::npos ? ERROR_INVALID_NAME
                                                  : ERROR_NO_UNICODE_TRANSLATION);
  const std::wstring Target(Wide.begin(), Wide.end());
  const DWORD Attributes = GetFileAttributesW(Target.c_str());
  const bool Exists = Attributes != INVALID_FILE_ATTRIBUTES;
  // A folder is no file to replace; the system refuses to create one by that name the same way.
  if (Exists && (Attributes & FILE_ATTRIBUTE_DIRECTORY)) Fail(true, AFileName, ERROR_ACCESS_DENIED);

  std::wstring Temporary;
  const HANDLE File = CreateBeside(Target, Temporary);
  if (File == INVALID_HANDLE_VALUE) Fail(true, AFileName, GetLastError());
  bool Done = WriteAll(File, AContent) && FlushFileBuffers(File);
  DWORD Error = Done ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(File) && Done) {
    Done = false;
    Error = GetLastError();
  }
  if (Done) {
    // ReplaceFileW keeps the original's attributes, security and identity; a missing target is
    // simply the new file moved into place.
    if (Exists)
      Done = ReplaceFileW(Target.c_str(), Temporary.c_str(), nullptr,
                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    else
      Done = MoveFileExW(Temporary.c_str(), Target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!Done) Error = GetLastError();
  }
  if (!Done) {
    DeleteFileW(Temporary.c_str());
    Fail(false, AFileName, Error);
  }
}

}  // namespace xml
