/*
 * Converts text at the boundary with the Windows wide API. UTF-8 goes to UTF-16 through
 * MultiByteToWideChar, and UTF-16 goes back through WideCharToMultiByte. Each conversion calls the
 * API twice: first with no destination to learn the length, then again to fill a buffer of exactly
 * that size. The text is copied through std::wstring because the API takes wchar_t, which is a
 * 16-bit unit on Windows. The error text from FormatMessageW is trimmed and then passed through
 * the same UTF-16 to UTF-8 path.
 */
#include <windows.h>

#include <climits>
#include <cstdio>

#include "xml/unicode/Win32Text.h"

namespace xml {

bool xmlUtf8ToSystemWide(const Utf8String& AText, std::u16string& AWide) {
  AWide.clear();
  if (AText.empty()) return true;
  // The size limit keeps the byte count within the int that the API takes.
  if (AText.find('\0') != Utf8String::npos || AText.size() > INT32_MAX / 2) return false;
  const int Length = static_cast<int>(AText.size());
  // With MB_ERR_INVALID_CHARS, ill-formed UTF-8 makes the call return 0, so such text gives false
  // instead of replacement characters.
  const int Units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, AText.data(), Length, nullptr, 0);
  if (Units <= 0) return false;
  std::wstring Wide(static_cast<size_t>(Units), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, AText.data(), Length, Wide.data(),
                          Units) != Units)
    return false;
  AWide.assign(Wide.begin(), Wide.end());
  return true;
}

Utf8String xmlSystemWideToUtf8(const std::u16string& AWide) {
  // Empty input and text too long for an int count both give an empty result.
  if (AWide.empty() || AWide.size() > INT32_MAX / 4) return Utf8String();
  const std::wstring Wide(AWide.begin(), AWide.end());
  const int Length = static_cast<int>(Wide.size());
  const int Bytes =
      WideCharToMultiByte(CP_UTF8, 0, Wide.data(), Length, nullptr, 0, nullptr, nullptr);
  if (Bytes <= 0) return Utf8String();
  Utf8String Text(static_cast<size_t>(Bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Wide.data(), Length, Text.data(), Bytes, nullptr, nullptr);
  return Text;
}

Utf8String xmlSysErrorMessage(uint32_t ACode) {
  wchar_t* Buffer = nullptr;
  const DWORD Length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, ACode, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::u16string Text;
  if (Length > 0 && Buffer) Text.assign(Buffer, Buffer + Length);
  if (Buffer) LocalFree(Buffer);
  // The system text ends in a line break, sometimes after a space, and all of that is stripped
  // from the end.
  while (!Text.empty() && (Text.back() == u'\n' || Text.back() == u'\r' || Text.back() == u' '))
    Text.pop_back();
  if (Text.empty()) {
    // A code the system has no text for still says which error it was.
    char Fallback[48];
    std::snprintf(Fallback, sizeof Fallback, "System error %lu", static_cast<unsigned long>(ACode));
    return Fallback;
  }
  return xmlSystemWideToUtf8(Text);
}

}  // namespace xml
