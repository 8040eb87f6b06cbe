#include "driver/Driver.h"

#include <exception>

#include "driver/platform/WindowsCommandLine.h"

namespace taskhelper {

namespace {

bool Contains(const std::u16string& AText, const char16_t* ASwitch) {
  return AText.find(ASwitch) != std::u16string::npos;
}

}  // namespace

int RunTaskHelper(IPlatform& APlatform) {
  try {
    TDriver(APlatform).Run();
    return 0;
  } catch (const std::exception& Error) {
    APlatform.ReportFatalError(Error);
    return 1;
  }
}

void TDriver::Run() {
  // Without a logged-on user there is nobody to set tasks up for: end quietly.
  try {
    QueryLogonUser(kCurrentSession, FLogonDomain, FLogonUserName);
  } catch (const std::exception&) {
    return;
  }
  // Whether the key opened is not examined here; a later write reports it.
  FSettings = FPlatform.OpenSettingsKey(kSettingsKeyPath);
  FCommandLine = FPlatform.CommandLine();

  if (Contains(FCommandLine, u"/create")) {
    CreateTasks();
  } else if (Contains(FCommandLine, u"/delete")) {
    DeleteProductTask();
  } else if (Contains(FCommandLine, u"/uninstall")) {
    Uninstall();
  }
  FSettings->Close();
  FSettings.reset();
}

void TDriver::QueryLogonUser(int32_t ASessionId, std::u16string& ADomain, std::u16string& AUser) {
  ADomain.clear();
  AUser.clear();
  AUser = FPlatform.QuerySessionInformation(ASessionId, TSessionInfo::UserName);
  // A session without a logged-on user (session 0, where services run) answers with an empty
  // name; tasks set up for it would be meant for "DOMAIN\", a user that does not exist.
  if (AUser.empty()) throw xml::EOSError("The session has no logged-on user", 0);
  ADomain = FPlatform.QuerySessionInformation(ASessionId, TSessionInfo::DomainName);
}

std::u16string TDriver::ProductTaskName() const {
  std::u16string Name = u"Quorvane-" + FLogonUserName;
  for (char16_t& C : Name)
    if (C == u' ') C = u'_';
  return Name;
}

std::u16string TDriver::GetSystemDir() {
  std::u16string Dir = FPlatform.SystemDirectory();
  if (Dir.empty() || Dir.back() != kPathDelimiter) Dir += kPathDelimiter;
  return Dir;
}

std::u16string TDriver::ProductTaskArgument() const {
  return QuoteWindowsArgument(ProductTaskName());
}

bool TDriver::TaskToolExists() {
  return FPlatform.FileExists(GetSystemDir() + kTaskToolName);
}

void TDriver::LaunchTaskTool(const std::u16string& AParameters) {
  FPlatform.ShellExecute(u"open", GetSystemDir() + kTaskToolName, AParameters, u"",
                         /*AHidden=*/true);
}

void TDriver::DeleteProductTask() {
  if (TaskToolExists()) LaunchTaskTool(u"/delete /tn " + ProductTaskArgument() + u" /f");
}

void TDriver::Uninstall() {
  if (TaskToolExists()) {
    LaunchTaskTool(u"/delete /tn " + ProductTaskArgument() + u" /f");
    LaunchTaskTool(u"/delete /tn TVK /f");
  }
}

}  // namespace taskhelper
