#pragma once
// A platform double for the driver's unit tests: answers from its fields and records every call
// in order, so a test sees exactly what the driver asked of the system.
#include <map>
#include <string>
#include <vector>

#include "driver/platform/Platform.h"

namespace taskhelper {

struct TLaunch {
  std::u16string Verb, File, Parameters, Directory;
  bool Hidden;
};

class TFakePlatform : public IPlatform {
 public:
  // What the double answers.
  std::u16string CommandLineText = u"taskhelper.exe";
  std::u16string User = u"alice";
  std::u16string Domain = u"HOMEDOMAIN";
  bool SessionQueryFails = false;
  std::u16string SystemDir = u"C:\\Windows\\system32";
  bool TaskToolPresent = true;
  std::u16string ModulePath;
  // Settings values: a 32-bit integer, or (when in WrongTypeValues) a value of another type.
  std::map<std::u16string, int32_t> Values;
  std::vector<std::u16string> WrongTypeValues;
  // Files are read from the real file system; a file named here fails its read with this text.
  std::map<std::u16string, std::string> ReadFailures;
  // What keeps a file named here from being rewritten; no obstacle for the others.
  std::map<std::u16string, TRewriteObstacle> RewriteObstacles;

  // What the driver did, in order ("open-key", "launch", "sleep 1000", "write Autostart=1",
  // "remove-stale <file>", ...).
  std::vector<std::string> Calls;
  std::vector<TLaunch> Launches;
  std::vector<std::string> FatalErrors;  // "<class>: <message>"
  bool KeyOpened = false;
  bool KeyClosed = false;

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

  // The parameter lines of all launches, in order.
  std::vector<std::u16string> LaunchLines() const;
};

std::string Narrow(const std::u16string& AText);

}  // namespace taskhelper
