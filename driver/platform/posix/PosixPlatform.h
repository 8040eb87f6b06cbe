#pragma once
// The task helper's services on a POSIX system, standing in for the Windows ones:
// - the command line is the program's file name and its arguments, quoted the Windows way;
// - the session user is the user the helper acts for (SUDO_USER under sudo), the domain the host;
// - the system directory is $TASKHELPER_SYSTEM_DIR, else kDefaultSystemDir;
// - the settings store is one file per key under $XDG_CONFIG_HOME (else ~/.config)/taskhelper;
// - the task tool is started with posix_spawn, never through a shell, and not waited for.
#include <string>
#include <vector>

#include "driver/platform/Platform.h"

namespace taskhelper {

inline constexpr char kDefaultSystemDir[] = "/usr/lib/taskhelper";

class TPosixPlatform : public IPlatform {
 public:
  TPosixPlatform(int argc, char** argv);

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
  void ReportFatalError(const std::exception& AError) override;

 private:
  std::vector<std::string> FArguments;
};

// The folder below which the settings store keeps its own, "taskhelper".
std::string SettingsConfigHome();

}  // namespace taskhelper
