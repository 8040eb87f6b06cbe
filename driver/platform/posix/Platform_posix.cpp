/*
 * Answers the driver's Windows-shaped questions on POSIX: the saved argv is joined back into one
 * Windows-quoted line, the host and the acting user stand in for the session, and the task tool is
 * spawned from a parameter line split back into argv. Text crosses to the system through the exact
 * UTF-8 and UTF-16 conversions, and failed system calls raise xml::EOSError carrying errno.
 */
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/platform/WindowsCommandLine.h"
#include "driver/platform/posix/NativeText.h"
#include "driver/platform/posix/PosixPlatform.h"

extern char** environ;

namespace taskhelper {

namespace {

std::string ToUtf8(const std::u16string& AText) {
  return Utf16ToNative(AText);
}
std::u16string ToUtf16(const std::string& AText) {
  return NativeToUtf16(AText);
}

// errno is read before the message is built, since building it could change errno.
[[noreturn]] void RaiseLastOSError(const char* AWhat) {
  const int Code = errno;
  throw xml::EOSError(std::string(AWhat) + ": " + std::strerror(Code), static_cast<uint32_t>(Code));
}

}  // namespace

TPosixPlatform::TPosixPlatform(int argc, char** argv) : FArguments(argv, argv + argc) {
  // Started tools are never waited for; let the system reap them so none lingers as a zombie.
  ::signal(SIGCHLD, SIG_IGN);
}

std::u16string TPosixPlatform::CommandLine() {
  // A POSIX folder is full of "/", which would look like switches: the program's own name stands
  // without its folder, as it would on Windows after a plain "taskhelper /create".
  std::u16string Line;
  for (size_t I = 0; I < FArguments.size(); ++I) {
    std::string Piece = FArguments[I];
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is kept.
    if (I == 0) Piece = Piece.substr(Piece.find_last_of('/') + 1);
    if (I > 0) Line += u' ';
    // Each piece is quoted only when needed: "my file" becomes "\"my file\"", while /create stays
    // as it is.
    Line += QuoteWindowsArgument(ToUtf16(Piece));
  }
  return Line;
}

std::u16string TPosixPlatform::QuerySessionInformation(int32_t /*ASessionId*/, TSessionInfo AInfo) {
  if (AInfo == TSessionInfo::DomainName) {
    char Host[HOST_NAME_MAX + 1] = {};
    // One byte less than the buffer is passed, so the name stays terminated even when the system
    // truncates it.
    if (::gethostname(Host, sizeof Host - 1) != 0) RaiseLastOSError("gethostname");
    return ToUtf16(Host);
  }
  // Run as root through sudo, the helper acts for the user who called sudo.
  const char* SudoUser = std::getenv("SUDO_USER");
  if (::geteuid() == 0 && SudoUser && *SudoUser) return ToUtf16(SudoUser);
  // errno is cleared so that a missing entry, which returns null without setting errno, can be
  // told apart; it is then reported as ENOENT.
  errno = 0;
  const passwd* Entry = ::getpwuid(::getuid());
  if (!Entry) {
    if (errno == 0) errno = ENOENT;
    RaiseLastOSError("getpwuid");
  }
  return ToUtf16(Entry->pw_name);
}

std::u16string TPosixPlatform::SystemDirectory() {
  const char* Dir = std::getenv("TASKHELPER_SYSTEM_DIR");
  // An empty variable counts as unset.
  return ToUtf16(Dir && *Dir ? Dir : kDefaultSystemDir);
}

bool TPosixPlatform::FileExists(const std::u16string& AFileName) {
  struct stat Info {};
  // stat follows links; a directory does not count as a file.
  return ::stat(ToUtf8(AFileName).c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

void TPosixPlatform::ShellExecute(const std::u16string& /*AVerb*/, const std::u16string& AFile,
                                  const std::u16string& AParameters,
                                  const std::u16string& /*ADirectory*/, bool /*AHidden*/) {
  // AFile becomes argv[0]; the verb, the folder and the hidden flag play no part here.
  std::vector<std::string> Arguments{ToUtf8(AFile)};
  for (const std::u16string& Piece : SplitWindowsCommandLine(AParameters))
    Arguments.push_back(ToUtf8(Piece));
  std::vector<char*> Argv;
  for (std::string& Argument : Arguments) Argv.push_back(Argument.data());
  Argv.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributes;
  posix_spawn_file_actions_init(&Actions);
  // The child's standard input, output and error are opened on /dev/null.
  for (int Fd = 0; Fd <= 2; ++Fd)
    posix_spawn_file_actions_addopen(&Actions, Fd, "/dev/null", Fd == 0 ? O_RDONLY : O_WRONLY, 0);
  posix_spawnattr_init(&Attributes);
  sigset_t Defaults;
  sigemptyset(&Defaults);
  // The child gets SIGCHLD back at its default, because the ignore set in the constructor would
  // otherwise carry across exec.
  sigaddset(&Defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&Attributes, &Defaults);
  posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t Child = 0;
  // As on Windows, whether the tool started is not examined.
  (void)posix_spawn(&Child, Argv[0], &Actions, &Attributes, Argv.data(), environ);
  posix_spawnattr_destroy(&Attributes);
  posix_spawn_file_actions_destroy(&Actions);
}

void TPosixPlatform::Sleep(uint32_t AMilliseconds) {
  timespec Wait{static_cast<time_t>(AMilliseconds / 1000),
                static_cast<long>(AMilliseconds % 1000) * 1000000L};
  // On EINTR nanosleep stores the remaining time in Wait, so the loop sleeps only what is left.
  while (::nanosleep(&Wait, &Wait) != 0 && errno == EINTR) {
  }
}

std::u16string TPosixPlatform::ModuleFileName() {
  char Path[PATH_MAX + 1] = {};
  // readlink writes no terminator, so the returned length bounds the path; on failure, as without
  // /proc, argv[0] is resolved instead.
  const ssize_t Length = ::readlink("/proc/self/exe", Path, PATH_MAX);
  if (Length > 0) return ToUtf16(std::string(Path, static_cast<size_t>(Length)));
  char* Resolved = ::realpath(FArguments.empty() ? "" : FArguments[0].c_str(), nullptr);
  // When resolving fails, argv[0] stands as given, or an empty name without arguments.
  std::string Result = Resolved ? Resolved : (FArguments.empty() ? "" : FArguments[0]);
  std::free(Resolved);
  return ToUtf16(Result);
}

void TPosixPlatform::ReportFatalError(const std::exception& AError) {
  const std::string Module = ToUtf8(ModuleFileName());
  // For example "Exception EOSError in module taskhelper." followed by the message, with the
  // module's folder dropped.
  std::fprintf(stderr, "Exception %s in module %s.\n%s\n", FatalErrorClassName(AError).c_str(),
               Module.substr(Module.find_last_of('/') + 1).c_str(), AError.what());
  std::fflush(stderr);
}

}  // namespace taskhelper
