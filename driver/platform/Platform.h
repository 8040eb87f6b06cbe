#pragma once
// The operating-system services the task helper uses, behind one small interface so that the
// driver's logic can run against the real system (win32/, posix/) or a recording double in tests.
#include <cstdint>
#include <memory>
#include <string>

#include "xml/debug/Errors.h"

namespace taskhelper {

// The separator between a folder and a file name on this system.
#ifdef _WIN32
inline constexpr char16_t kPathDelimiter = u'\\';
#else
inline constexpr char16_t kPathDelimiter = u'/';
#endif

// Information classes of the session query (the values are the system's own).
enum class TSessionInfo : int32_t { UserName = 5, DomainName = 7 };
inline constexpr int32_t kCurrentSession = -1;

// A failure of the settings store, e.g. a value of the wrong type or a key that cannot be written.
class ERegistryException : public xml::Exception {
 public:
  using xml::Exception::Exception;
  const char* ClassName() const noexcept override { return "ERegistryException"; }
};

// The name the last-chance report gives AError's class: the library's own name for its errors,
// else the C++ type name.
std::string FatalErrorClassName(const std::exception& AError);

// What keeps a save from rewriting an existing file as it stands.
enum class TRewriteObstacle {
  None,
  NotWritable,  // this process could not write it in place (permissions, a read-only mount)
  OtherNames,  // hard links, which a save that swaps in a new file would leave with the old content
};

// One open key of the per-user settings store.
class ISettingsKey {
 public:
  virtual ~ISettingsKey() = default;
  virtual bool ValueExists(const std::u16string& AName) = 0;
  // Raises ERegistryException when the value is missing or not a 32-bit integer.
  virtual int32_t ReadInteger(const std::u16string& AName) = 0;
  // Raises ERegistryException when the value cannot be written.
  virtual void WriteInteger(const std::u16string& AName, int32_t AValue) = 0;
  virtual void Close() = 0;
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  // The complete command line of the process, program included.
  virtual std::u16string CommandLine() = 0;
  // One piece of information about a session's logged-on user; raises xml::EOSError on failure.
  virtual std::u16string QuerySessionInformation(int32_t ASessionId, TSessionInfo AInfo) = 0;
  // The system directory as the system reports it; raises xml::EOSError on failure.
  virtual std::u16string SystemDirectory() = 0;
  // Whether a file exists, links followed.
  virtual bool FileExists(const std::u16string& AFileName) = 0;
  // Starts a program and returns at once; the outcome is not reported.
  virtual void ShellExecute(const std::u16string& AVerb, const std::u16string& AFile,
                            const std::u16string& AParameters, const std::u16string& ADirectory,
                            bool AHidden) = 0;
  virtual void Sleep(uint32_t AMilliseconds) = 0;
  // The full path of the program's own file.
  virtual std::u16string ModuleFileName() = 0;
  // The whole content of a regular file, links followed. Raises xml::EFOpenError when the file
  // cannot be opened or is no regular file (a FIFO or a device could block or never end) and
  // xml::EReadError, naming the system's reason, when a read fails.
  virtual std::string ReadFileContent(const std::u16string& AFileName) = 0;
  // What would keep a save from rewriting the existing file AFileName (links followed); a file
  // that cannot be looked at has no obstacle here, its save reports what fails.
  virtual TRewriteObstacle RewriteObstacle(const std::u16string& AFileName) = 0;
  // Removes the files that saves of AFileName left beside it when their process ended before
  // the new file was swapped in.
  virtual void RemoveStaleSaveFiles(const std::u16string& AFileName) = 0;
  // Opens the key below the current user's root, creating it when missing, with full access.
  // Never raises: a key that could not be opened behaves as an empty one that cannot be written.
  virtual std::unique_ptr<ISettingsKey> OpenSettingsKey(const std::u16string& APath) = 0;
  // The last-chance report of an error that ended the run.
  virtual void ReportFatalError(const std::exception& AError) = 0;
};

}  // namespace taskhelper
