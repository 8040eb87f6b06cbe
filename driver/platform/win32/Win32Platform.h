#pragma once
// The task helper's services on Windows: the real system calls behind the platform interface.
#include <cstdint>
#include <exception>
#include <string>

#include "driver/platform/Platform.h"

namespace taskhelper {

class TWin32Platform : public IPlatform {
 public:
  std::u16string CommandLine() override;
  std::u16string QuerySessionInformation(int32_t ASessionId, TSessionInfo AInfo) override;
  std::u16string SystemDirectory() override;
  bool FileExists(const std::u16string& AFileName) override;
  void ShellExecute(const std::u16string& AVerb, const std::u16string& AFile,
                    const std::u16string& AParameters, const std::u16string& ADirectory,
                    bool AHidden) override;
  void Sleep(uint32_t AMilliseconds) override;
  std::u16string ModuleFileName() override;
  std::string ReadFileContent(const std::u16string& AFileName) override;
  TRewriteObstacle RewriteObstacle(const std::u16string& AFileName) override;
  void RemoveStaleSaveFiles(const std::u16string& AFileName) override;
  std::unique_ptr<ISettingsKey> OpenSettingsKey(const std::u16string& APath) override;
  // A task-modal message box with the error icon; the caller ends the process with code 1.
  void ReportFatalError(const std::exception& AError) override;
};

// The full path of a loaded module's file (AModule is its handle; null means the program).
// Raises xml::EOSError when the system cannot say.
std::u16string ModuleFilePath(void* AModule);

// The parts of the last-chance report, kept apart from the message box so they can be checked.
struct TFatalErrorReport {
  std::u16string Title;
  std::u16string Text;
};

// The report for AError, naming its class, the module and code address of the throw that raised
// it (when known) and its message.
TFatalErrorReport BuildFatalErrorReport(const std::exception& AError);

}  // namespace taskhelper
