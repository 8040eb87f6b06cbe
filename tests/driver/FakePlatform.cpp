/*
 * Implements the platform double used by the driver tests. Each override either answers from a
 * field the test has set or stores what the driver passed, and many also append a short text entry
 * to Calls so that a test can compare the exact order of requests. Settings keys are TFakeKey
 * objects that read and write the platform's own Values map, so a value written through one key is
 * seen by the next key opened. File reads go to the real file system unless ReadFailures names the
 * file.
 */
#include "tests/driver/FakePlatform.h"

#include <fstream>
#include <iterator>

#include "xml/encoding/Encodings.h"

namespace taskhelper {

// Converts to UTF-8 through the xml library. It is used both for the Calls entries and for
// readable failure messages in the tests.
std::string Narrow(const std::u16string& AText) {
  return xml::xmlUtf16ToUtf8(AText);
}

namespace {

// Holds a reference to its platform, so it must not outlive it. Every read and write goes straight
// to the platform's fields.
class TFakeKey : public ISettingsKey {
 public:
  explicit TFakeKey(TFakePlatform& APlatform) : FPlatform(APlatform) {}

  bool ValueExists(const std::u16string& AName) override {
    FPlatform.Calls.push_back("exists " + Narrow(AName));
    // A name listed only in WrongTypeValues counts as present, yet ReadInteger throws for it
    // because it is absent from Values. That is how a value of another type is modelled.
    for (const auto& Name : FPlatform.WrongTypeValues)
      if (Name == AName) return true;
    return FPlatform.Values.count(AName) > 0;
  }
  int32_t ReadInteger(const std::u16string& AName) override {
    FPlatform.Calls.push_back("read " + Narrow(AName));
    auto Found = FPlatform.Values.find(AName);
    // A missing value and a wrong-type value end here with the same message.
    if (Found == FPlatform.Values.end())
      throw ERegistryException("Invalid data type for '" + Narrow(AName) + "'");
    return Found->second;
  }
  void WriteInteger(const std::u16string& AName, int32_t AValue) override {
    FPlatform.Calls.push_back("write " + Narrow(AName) + "=" + std::to_string(AValue));
    FPlatform.Values[AName] = AValue;
  }
  void Close() override {
    FPlatform.Calls.push_back("close-key");
    FPlatform.KeyClosed = true;
  }

 private:
  TFakePlatform& FPlatform;
};

}  // namespace

std::u16string TFakePlatform::CommandLine() {
  Calls.push_back("command-line");
  return CommandLineText;
}

std::u16string TFakePlatform::QuerySessionInformation(int32_t ASessionId, TSessionInfo AInfo) {
  Calls.push_back("session " + std::to_string(ASessionId) + " " +
                  std::to_string(static_cast<int>(AInfo)));
  // The call is logged before the throw, so a failing query still shows up in Calls, for example
  // as "session -1 5".
  if (SessionQueryFails) throw xml::EOSError("The RPC server is unavailable", 1722);
  // Any info kind other than UserName is answered with Domain.
  return AInfo == TSessionInfo::UserName ? User : Domain;
}

std::u16string TFakePlatform::SystemDirectory() {
  return SystemDir;
}

bool TFakePlatform::FileExists(const std::u16string& AFileName) {
  Calls.push_back("exists-file " + Narrow(AFileName));
  // The answer ignores the name. The name is logged so a test can see which path was checked.
  return TaskToolPresent;
}

void TFakePlatform::ShellExecute(const std::u16string& AVerb, const std::u16string& AFile,
                                 const std::u16string& AParameters,
                                 const std::u16string& ADirectory, bool AHidden) {
  Calls.push_back("launch " + Narrow(AParameters));
  Launches.push_back({AVerb, AFile, AParameters, ADirectory, AHidden});
}

void TFakePlatform::Sleep(uint32_t AMilliseconds) {
  Calls.push_back("sleep " + std::to_string(AMilliseconds));
}

std::u16string TFakePlatform::ModuleFileName() {
  return ModulePath;
}

std::string TFakePlatform::ReadFileContent(const std::u16string& AFileName) {
  const std::string Name = Narrow(AFileName);
  const auto Failure = ReadFailures.find(AFileName);
  // ReadFailures is checked before the disk is touched, so a listed file fails even if it exists.
  if (Failure != ReadFailures.end()) throw xml::EReadError(Failure->second);
  std::ifstream In(Name, std::ios::binary);
  if (!In) throw xml::EFOpenError("Cannot open file \"" + Name + "\".");
  // Binary mode returns the bytes unchanged, with no newline translation, and the whole file is
  // read.
  return std::string(std::istreambuf_iterator<char>(In), {});
}

TRewriteObstacle TFakePlatform::RewriteObstacle(const std::u16string& AFileName) {
  const auto Found = RewriteObstacles.find(AFileName);
  return Found == RewriteObstacles.end() ? TRewriteObstacle::None : Found->second;
}

void TFakePlatform::RemoveStaleSaveFiles(const std::u16string& AFileName) {
  Calls.push_back("remove-stale " + Narrow(AFileName));
}

std::unique_ptr<ISettingsKey> TFakePlatform::OpenSettingsKey(const std::u16string& APath) {
  Calls.push_back("open-key " + Narrow(APath));
  KeyOpened = true;
  // Each open returns a new key over the same shared state. KeyOpened is never reset, so a test
  // that reuses a platform sees it still set.
  return std::make_unique<TFakeKey>(*this);
}

void TFakePlatform::ReportFatalError(const std::exception& AError) {
  // Errors from the xml exception family are recorded with their own class name. Any other error
  // is recorded as "std::exception".
  const auto* Known = dynamic_cast<const xml::Exception*>(&AError);
  FatalErrors.push_back(std::string(Known ? Known->ClassName() : "std::exception") + ": " +
                        AError.what());
}

std::vector<std::u16string> TFakePlatform::LaunchLines() const {
  std::vector<std::u16string> Lines;
  for (const TLaunch& Launch : Launches) Lines.push_back(Launch.Parameters);
  return Lines;
}

}  // namespace taskhelper
