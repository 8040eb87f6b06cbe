// The task helper's entry on Windows: a GUI-subsystem program, so no console window appears
// when the installer starts it; it shows nothing unless an error ends the run.
#include <windows.h>

#include "driver/Driver.h"
#include "driver/platform/win32/Win32Platform.h"

int WINAPI wWinMain(HINSTANCE /*AInstance*/, HINSTANCE /*APrevious*/, PWSTR /*ACommandLine*/,
                    int /*AShow*/) {
  taskhelper::TWin32Platform Platform;
  return taskhelper::RunTaskHelper(Platform);
}
