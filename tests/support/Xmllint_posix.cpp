#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "tests/support/TempDir.h"
#include "tests/support/Xmllint.h"

namespace xml::test {

namespace {

// Runs ACommand through the shell; its standard output, or nothing when it exits with an error.
std::optional<std::string> Run(const std::string& ACommand) {
  FILE* Pipe = popen(ACommand.c_str(), "r");
  if (!Pipe) return std::nullopt;
  std::string Output;
  char Buffer[4096];
  for (size_t Got; (Got = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Output.append(Buffer, Got);
  const int Status = pclose(Pipe);
  if (Status == -1 || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return std::nullopt;
  return Output;
}

}  // namespace

bool XmllintAvailable() {
  static const bool Available = Run("xmllint --version >/dev/null 2>&1").has_value();
  return Available;
}

std::optional<std::string> XmllintCanonical(const std::string& ABytes) {
  if (!XmllintAvailable()) return std::nullopt;
  TTempDir Dir;
  const std::string Path = Dir.File("doc.xml");
  std::ofstream(Path, std::ios::binary) << ABytes;
  // --nonet: a document type naming an external DTD must not send xmllint to the network.
  return Run("xmllint --nonet --c14n '" + Path + "' 2>/dev/null");
}

}  // namespace xml::test
