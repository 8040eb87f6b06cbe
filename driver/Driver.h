#pragma once
// The task helper's driver: start-up, the choice of command, and the state the commands share.
#include <memory>
#include <string>

#include "driver/platform/Platform.h"

namespace taskhelper {

// Runs the helper once against APlatform and returns the process exit code. An error that ends
// the run goes to the platform's last-chance report and gives exit code 1.
int RunTaskHelper(IPlatform& APlatform);

class TDriver {
 public:
  explicit TDriver(IPlatform& APlatform) : FPlatform(APlatform) {}

  // Start-up and dispatch of one command; raises what the commands do not handle.
  void Run();

  // The product's per-user task: "Quorvane-" and the user name with every blank as "_".
  std::u16string ProductTaskName() const;
  // The product's task name as one argument of the task tool's parameter line: quoted by the
  // Windows rules when it holds a blank, a tab or a double quote.
  std::u16string ProductTaskArgument() const;
  // The system directory with exactly one trailing delimiter.
  std::u16string GetSystemDir();
  // Whether the task tool is there; worked out afresh on every call.
  bool TaskToolExists();
  // Starts the task tool with AParameters, hidden, without waiting.
  void LaunchTaskTool(const std::u16string& AParameters);

  // The work of each switch.
  void DeleteProductTask();
  void Uninstall();
  void CreateTasks();  // the autostart setup, AutostartSetup.cpp

  const std::u16string& LogonDomain() const { return FLogonDomain; }
  const std::u16string& LogonUserName() const { return FLogonUserName; }

 private:
  // Raises when a query fails or when the session has no logged-on user.
  void QueryLogonUser(int32_t ASessionId, std::u16string& ADomain, std::u16string& AUser);
  // The half of /create that edits one template and saves it back.
  void CustomizeTemplate(const std::u16string& AFileName, bool AIsProduct);
  void SetProgramDirAndUser();

  IPlatform& FPlatform;
  std::u16string FCommandLine;
  std::u16string FLogonDomain;
  std::u16string FLogonUserName;
  std::u16string FDomainUser;
  std::u16string FProgramDir;
  std::unique_ptr<ISettingsKey> FSettings;
};

inline constexpr char16_t kSettingsKeyPath[] = u"\\Software\\Morvek\\Quorvane";
inline constexpr char16_t kAutostartValue[] = u"Autostart";
inline constexpr char16_t kTaskToolName[] = u"schtasks.exe";

}  // namespace taskhelper
