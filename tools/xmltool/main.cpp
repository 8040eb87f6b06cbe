// xmltool: the XML library's command-line front end.
//   xmltool <command> [arguments]
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "tools/xmltool/CommandLine.h"
#include "tools/xmltool/Commands.h"

namespace xmltool {
namespace {

// FindCommand matches names against this table, and PrintUsage lists the entries in this order.
const TCommand cCommands[] = {
    {"tree", "FILE [--layout compact|readable|preserve] [--fix] [--messages]",
     "load FILE and print its encoding and its nodes in document order", RunTreeCommand},
    {"format",
     "FILE [-o OUT] [--layout compact|readable|preserve] [--eol crlf|lf|cr] [--indent TEXT] "
     "[--encoding NAME] [--fix] [--messages]",
     "load FILE and save it in the given layout, line end and encoding, to OUT or standard output",
     RunFormatCommand},
    {"get", "FILE PATH [--attr NAME] [--as bool|int|int64|float|datetime|base64]",
     "print the value of the node at PATH (or of its attribute NAME), read as the type given",
     RunGetCommand},
};

void PrintUsage(std::FILE* AOut) {
  std::fprintf(AOut, "usage: xmltool <command> [arguments]\n\ncommands:\n");
  for (const TCommand& Command : cCommands)
    std::fprintf(AOut, "  %s %s\n      %s\n", Command.Name, Command.Synopsis, Command.Summary);
}

const TCommand* FindCommand(std::string_view AName) {
  for (const TCommand& Command : cCommands)
    if (AName == Command.Name) return &Command;
  return nullptr;
}

// With no command, the usage goes to standard error with cExitUsage. Help goes to standard output
// with cExitOk.
int Run(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return cExitUsage;
  }
  const std::string_view Name = argv[1];
  if (Name == "--help" || Name == "-h" || Name == "help") {
    PrintUsage(stdout);
    return cExitOk;
  }
  const TCommand* Command = FindCommand(Name);
  if (!Command) {
    ReportError("unknown command \"" + std::string(Name) + "\"");
    PrintUsage(stderr);
    return cExitUsage;
  }
  // The program name and the command name are left out.
  const TArguments Args(argv + 2, argv + argc);
  try {
    return Command->Run(Args);
  } catch (const EUsageError& E) {
    ReportError(E.what());
    // Only this command's synopsis is shown, not the whole usage text.
    std::fprintf(stderr, "usage: xmltool %s %s\n", Command->Name, Command->Synopsis);
    return cExitUsage;
  } catch (const std::exception& E) {
    ReportError(E.what());
    return cExitFailure;
  }
}

}  // namespace
}  // namespace xmltool

int main(int argc, char** argv) {
  return xmltool::Run(argc, argv);
}
