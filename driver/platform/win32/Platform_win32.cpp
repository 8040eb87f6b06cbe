// Process, session and shell services of the task helper on Windows.
#include <windows.h>
// After windows.h, which they build on.
#include <shellapi.h>
#include <wtsapi32.h>

#include "driver/platform/win32/Win32Platform.h"
#include "xml/unicode/Win32Text.h"

namespace taskhelper {

namespace {

std::wstring Wide(const std::u16string& AText) {
  return std::wstring(AText.begin(), AText.end());
}

std::u16string FromWide(const wchar_t* AText, size_t ALength) {
  return std::u16string(AText, AText + ALength);
}

[[noreturn]] void RaiseLastOSError() {
  const DWORD Code = GetLastError();
  throw xml::EOSError(
      "System Error.  Code: " + std::to_string(Code) + ".\n" + xml::xmlSysErrorMessage(Code), Code);
}

}  // namespace

std::u16string TWin32Platform::CommandLine() {
  const wchar_t* Line = GetCommandLineW();
  return Line ? FromWide(Line, wcslen(Line)) : std::u16string();
}

std::u16string TWin32Platform::QuerySessionInformation(int32_t ASessionId, TSessionInfo AInfo) {
  LPWSTR Buffer = nullptr;
  DWORD Bytes = 0;
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, static_cast<DWORD>(ASessionId),
                                   static_cast<WTS_INFO_CLASS>(AInfo), &Buffer, &Bytes))
    RaiseLastOSError();
  // The answer is a NUL-terminated text; the byte count only bounds it.
  const size_t Capacity = Bytes / sizeof(wchar_t);
  size_t Length = 0;
  while (Buffer && Length < Capacity && Buffer[Length] != L'\0') ++Length;
  std::u16string Text = Buffer ? FromWide(Buffer, Length) : std::u16string();
  WTSFreeMemory(Buffer);
  return Text;
}

std::u16string TWin32Platform::SystemDirectory() {
  // MAX_PATH fits every system directory in practice; a longer one gets the size it asks for
  // rather than a cut-off (or overrun) path.
  std::wstring Buffer(MAX_PATH, L'\0');
  for (;;) {
    const UINT Length = GetSystemDirectoryW(Buffer.data(), static_cast<UINT>(Buffer.size()));
    if (Length == 0) RaiseLastOSError();
    if (Length < Buffer.size()) return FromWide(Buffer.data(), Length);
    Buffer.assign(Length, L'\0');
  }
}

bool TWin32Platform::FileExists(const std::u16string& AFileName) {
  const std::wstring Name = Wide(AFileName);
  const DWORD Attributes = GetFileAttributesW(Name.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
  // A link: what counts is its target, which must exist and be a file.
  const HANDLE Target =
      CreateFileW(Name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (Target == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION Info{};
  const bool IsFile = GetFileInformationByHandle(Target, &Info) &&
                      !(Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(Target);
  return IsFile;
}

void TWin32Platform::ShellExecute(const std::u16string& AVerb, const std::u16string& AFile,
                                  const std::u16string& AParameters,
                                  const std::u16string& ADirectory, bool AHidden) {
  // The outcome is deliberately not examined: the helper never waits for the tools it starts.
  ShellExecuteW(nullptr, Wide(AVerb).c_str(), Wide(AFile).c_str(), Wide(AParameters).c_str(),
                Wide(ADirectory).c_str(), AHidden ? SW_HIDE : SW_SHOWNORMAL);
}

void TWin32Platform::Sleep(uint32_t AMilliseconds) {
  ::Sleep(AMilliseconds);
}

std::u16string ModuleFilePath(void* AModule) {
  // MAX_PATH + 1 characters hold every ordinary path; a longer one is fetched whole, since a
  // cut-off path would name a different folder.
  std::wstring Buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(static_cast<HMODULE>(AModule), Buffer.data(),
                                            static_cast<DWORD>(Buffer.size()));
    if (Length == 0) RaiseLastOSError();
    if (Length < Buffer.size()) return FromWide(Buffer.data(), Length);
    if (Buffer.size() >= 32768) RaiseLastOSError();  // beyond the longest path Windows has
    Buffer.assign(Buffer.size() * 2, L'\0');
  }
}

std::u16string TWin32Platform::ModuleFileName() {
  return ModuleFilePath(nullptr);
}

}  // namespace taskhelper
