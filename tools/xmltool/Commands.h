#pragma once
// The commands of xmltool. Each command lives in a file of its own and is listed once in the
// command table of main.cpp.
#include <string>
#include <vector>

namespace xmltool {

// Exit codes shared by every command.
inline constexpr int cExitOk = 0;
inline constexpr int cExitFailure = 1;     // the input could not be read, or the work failed
inline constexpr int cExitUsage = 2;       // the command line is wrong
inline constexpr int cExitLoadFailed = 3;  // the load reported a failure: the input is cut short
// get only:
inline constexpr int cExitNotFound = 4;        // no node at the path, or no such attribute
inline constexpr int cExitNotConvertible = 5;  // the value does not convert to the type asked

using TArguments = std::vector<std::string>;

struct TCommand {
  const char* Name;
  const char* Synopsis;  // the arguments, as the usage text shows them
  const char* Summary;
  // Runs with the arguments after the command name; returns the exit code.
  int (*Run)(const TArguments& AArgs);
};

int RunTreeCommand(const TArguments& AArgs);
int RunFormatCommand(const TArguments& AArgs);
int RunGetCommand(const TArguments& AArgs);

}  // namespace xmltool
