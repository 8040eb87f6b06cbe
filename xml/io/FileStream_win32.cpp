#include <windows.h>

#include <climits>

#include "xml/debug/Errors.h"
#include "xml/io/Streams.h"
#include "xml/unicode/Win32Text.h"

namespace xml {

struct TFileStream::THandle {
  HANDLE File = INVALID_HANDLE_VALUE;
};

namespace {

// The wide name of AFileName, or the system error that stands for an unusable name.
DWORD WideName(const Utf8String& AFileName, std::wstring& AWide) {
  std::u16string Name;
  if (!xmlUtf8ToSystemWide(AFileName, Name))
    return AFileName.find('\0') != Utf8String::npos ? ERROR_INVALID_NAME
                                                    : ERROR_NO_UNICODE_TRANSLATION;
  AWide.assign(Name.begin(), Name.end());
  return ERROR_SUCCESS;
}

}  // namespace

TFileStream::TFileStream(const Utf8String& AFileName, TFileStreamMode AMode)
    : FFileName(AFileName), FHandle(std::make_unique<THandle>()) {
  std::wstring Name;
  DWORD Error = WideName(AFileName, Name);
  if (Error == ERROR_SUCCESS) {
    if (AMode == fmCreate) {
      // CREATE_ALWAYS empties an existing file in place, so it keeps its security and identity.
      FHandle->File = CreateFileW(Name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
      // Others may read the file meanwhile, but nobody may change it under the reader.
      FHandle->File = CreateFileW(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (FHandle->File == INVALID_HANDLE_VALUE) Error = GetLastError();
  }
  if (Error == ERROR_SUCCESS) return;
  const std::string Reason = xmlSysErrorMessage(Error);
  if (AMode == fmCreate) throw EFCreateError("Cannot create file \"" + AFileName + "\". " + Reason);
  throw EFOpenError("Cannot open file \"" + AFileName + "\". " + Reason);
}

TFileStream::~TFileStream() {
  if (FHandle && FHandle->File != INVALID_HANDLE_VALUE) CloseHandle(FHandle->File);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  int32_t Done = 0;
  while (Done < Count) {
    DWORD Moved = 0;
    if (!ReadFile(FHandle->File, static_cast<char*>(Buffer) + Done,
                  static_cast<DWORD>(Count - Done), &Moved, nullptr) ||
        Moved == 0)
      break;
    Done += static_cast<int32_t>(Moved);
  }
  return Done;
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  int32_t Done = 0;
  while (Done < Count) {
    DWORD Moved = 0;
    if (!WriteFile(FHandle->File, static_cast<const char*>(Buffer) + Done,
                   static_cast<DWORD>(Count - Done), &Moved, nullptr) ||
        Moved == 0)
      break;
    Done += static_cast<int32_t>(Moved);
  }
  return Done;
}

int32_t TFileStream::Seek(int32_t Offset, uint16_t Origin) {
  const DWORD Method = Origin == soFromEnd       ? FILE_END
                       : Origin == soFromCurrent ? FILE_CURRENT
                                                 : FILE_BEGIN;
  LARGE_INTEGER Distance;
  Distance.QuadPart = Offset;
  LARGE_INTEGER Result;
  if (!SetFilePointerEx(FHandle->File, Distance, &Result, Method)) return -1;
  // Positions are 32-bit; a file beyond 2 GB reports the largest position it can.
  return Result.QuadPart > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Result.QuadPart);
}

void TFileStream::SetSize(int32_t NewSize) {
  const int32_t Kept = Position();
  const bool Done =
      NewSize >= 0 && Seek(NewSize, soFromBeginning) == NewSize && SetEndOfFile(FHandle->File);
  // The position stays where it was unless the file now ends before it.
  if (Kept >= 0) Seek(Done && Kept > NewSize ? NewSize : Kept, soFromBeginning);
  if (!Done) throw EWriteError("Stream write error");
}

}  // namespace xml
