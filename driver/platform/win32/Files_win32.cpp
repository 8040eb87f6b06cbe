// The template files on Windows: reading them whole, whether a save may rewrite one, and clearing
// what interrupted saves left beside one.
#include <windows.h>

#include <string>
#include <string_view>

#include "driver/platform/SaveFileNames.h"
#include "driver/platform/win32/Win32Platform.h"
#include "xml/unicode/Win32Text.h"

namespace taskhelper {

namespace {

std::wstring Wide(const std::u16string& AText) {
  return std::wstring(AText.begin(), AText.end());
}

// Closes a handle when it goes out of scope.
struct THandle {
  HANDLE Handle;
  ~THandle() {
    if (Handle != INVALID_HANDLE_VALUE && Handle != nullptr) CloseHandle(Handle);
  }
};

bool ProcessIsRunning(DWORD APid) {
  const THandle Process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, APid)};
  // Gone only when the system knows no such process; one that may not be asked is taken as
  // running.
  if (!Process.Handle) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD Code = 0;
  return !GetExitCodeProcess(Process.Handle, &Code) || Code == STILL_ACTIVE;
}

}  // namespace

std::string TWin32Platform::ReadFileContent(const std::u16string& AFileName) {
  const std::string Name = xml::xmlSystemWideToUtf8(AFileName);
  const THandle File{CreateFileW(Wide(AFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE)
    throw xml::EFOpenError("Cannot open file \"" + Name + "\". " +
                           xml::xmlSysErrorMessage(GetLastError()));
  // A pipe or a device may never end: only a file on a disk is read.
  if (GetFileType(File.Handle) != FILE_TYPE_DISK)
    throw xml::EFOpenError("Cannot open file \"" + Name + "\". It is not a regular file");
  std::string Content;
  char Buffer[64 * 1024];
  for (;;) {
    DWORD Read = 0;
    if (!ReadFile(File.Handle, Buffer, sizeof Buffer, &Read, nullptr))
      throw xml::EReadError("Cannot read file \"" + Name + "\". " +
                            xml::xmlSysErrorMessage(GetLastError()));
    if (Read == 0) return Content;
    Content.append(Buffer, Read);
  }
}

TRewriteObstacle TWin32Platform::RewriteObstacle(const std::u16string& AFileName) {
  // A read-only file counts as one even where the process could open it for writing (Wine run by
  // root can).
  const DWORD Attributes = GetFileAttributesW(Wide(AFileName).c_str());
  if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY))
    return TRewriteObstacle::NotWritable;
  // Opening for writing asks the system itself (the file's security); the file is closed again
  // unchanged.
  const THandle File{CreateFileW(Wide(AFileName).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT
               ? TRewriteObstacle::NotWritable
               : TRewriteObstacle::None;
  BY_HANDLE_FILE_INFORMATION Info{};
  if (GetFileInformationByHandle(File.Handle, &Info) && Info.nNumberOfLinks > 1)
    return TRewriteObstacle::OtherNames;
  return TRewriteObstacle::None;
}

void TWin32Platform::RemoveStaleSaveFiles(const std::u16string& AFileName) {
  const std::wstring Name = Wide(AFileName);
  const size_t Cut = Name.find_last_of(L"\\/:");
  const std::wstring Folder = Cut == std::wstring::npos ? L"" : Name.substr(0, Cut + 1);
  const std::wstring Leaf = Cut == std::wstring::npos ? Name : Name.substr(Cut + 1);
  WIN32_FIND_DATAW Found{};
  const HANDLE Search = FindFirstFileW((Name + L".~*").c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view Name = Found.cFileName;
    uint32_t Pid = 0;
    // Names match without regard to case, as the file system's do.
    if ((Found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        Name.size() <= Leaf.size() ||
        CompareStringOrdinal(Name.data(), static_cast<int>(Leaf.size()), Leaf.data(),
                             static_cast<int>(Leaf.size()), TRUE) != CSTR_EQUAL ||
        !IsSaveFileSuffix(Name.substr(Leaf.size()), Pid) || ProcessIsRunning(Pid))
      continue;
    DeleteFileW((Folder + Found.cFileName).c_str());
  } while (FindNextFileW(Search, &Found));
  FindClose(Search);
}

}  // namespace taskhelper
