// The last-chance report of an error that ended the run: a task-modal message box that names
// the error's class, the module and code address where it was raised, and its message.
#include <windows.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "driver/platform/win32/Win32Platform.h"
#include "xml/unicode/Win32Text.h"

namespace {

// Where the most recent C++ exception of this thread was thrown. A C++ exception carries no
// address of its own, so the program is linked with every throw routed through the wrapper
// below (-Wl,--wrap=__cxa_throw), which notes the caller's address and throws on unchanged.
thread_local void* gLastThrowAddress = nullptr;

}  // namespace

extern "C" {
[[noreturn]] void __real___cxa_throw(void* AObject, std::type_info* AType,
                                     void (*ADestructor)(void*));

[[noreturn]] void __wrap___cxa_throw(void* AObject, std::type_info* AType,
                                     void (*ADestructor)(void*)) {
  gLastThrowAddress = __builtin_return_address(0);
  __real___cxa_throw(AObject, AType, ADestructor);
}
}

namespace taskhelper {

namespace {

// The report must come out even when the module's path does not.
std::u16string ModulePath(HMODULE AModule) {
  try {
    return ModuleFilePath(AModule);
  } catch (const std::exception&) {
    return u"?";
  }
}

std::u16string BaseName(const std::u16string& APath) {
  const size_t Cut = APath.find_last_of(u"\\/:");
  return Cut == std::u16string::npos ? APath : APath.substr(Cut + 1);
}

std::u16string Utf16(const std::string& AText) {
  std::u16string Wide;
  if (xml::xmlUtf8ToSystemWide(AText, Wide)) return Wide;
  // Not UTF-8 after all: show the bytes as Latin-1 rather than nothing.
  return std::u16string(AText.begin(), AText.end());
}

}  // namespace

TFatalErrorReport BuildFatalErrorReport(const std::exception& AError) {
  TFatalErrorReport Report;
  Report.Title = BaseName(ModulePath(nullptr));
  const size_t Dot = Report.Title.find_last_of(u'.');
  if (Dot != std::u16string::npos && Dot > 0) Report.Title.resize(Dot);

  // The module that holds the throw, and the throw's offset in it: an offset, unlike an address,
  // stays the same from run to run and can be looked up in the program's map.
  HMODULE Module = nullptr;
  void* const Address = gLastThrowAddress;
  if (!Address || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                          GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                      static_cast<LPCWSTR>(Address), &Module))
    Module = nullptr;
  Report.Text = u"Exception " + Utf16(FatalErrorClassName(AError)) + u" in module " +
                BaseName(ModulePath(Module));
  if (Module) {
    char Offset[16];
    std::snprintf(Offset, sizeof Offset, "%08lX",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Address) -
                                             reinterpret_cast<uintptr_t>(Module)));
    Report.Text += u" at " + Utf16(Offset);
  }
  Report.Text += u".\n" + Utf16(AError.what());
  return Report;
}

void TWin32Platform::ReportFatalError(const std::exception& AError) {
  // The last chance must not fail in turn: whatever goes wrong here, the run still ends.
  try {
    const TFatalErrorReport Report = BuildFatalErrorReport(AError);
    const std::wstring Title(Report.Title.begin(), Report.Title.end());
    const std::wstring Text(Report.Text.begin(), Report.Text.end());
    MessageBoxW(nullptr, Text.c_str(), Title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
    MessageBoxW(nullptr, L"An error ended the run.", nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
}

}  // namespace taskhelper
