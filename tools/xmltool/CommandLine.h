#pragma once
// What the commands share: option parsing, reporting on standard error, and the document set up
// for a command.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tools/xmltool/Commands.h"
#include "xml/document/XmlDocument.h"

namespace xmltool {

// A wrong command line; main prints the message and the usage text and exits with cExitUsage.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "compact", "readable" or "preserve"; raises EUsageError for anything else.
xml::TXmlFormatType ParseLayout(std::string_view AName);

// Walks the arguments of a command: options (with their values) and plain arguments in any
// order.
class TArgumentReader {
 public:
  explicit TArgumentReader(const TArguments& AArgs) : FArgs(AArgs) {}
  bool AtEnd() const { return FNext >= FArgs.size(); }
  const std::string& Next() { return FArgs[FNext++]; }
  // The value that must follow AOption; raises EUsageError when it is missing.
  const std::string& ValueOf(std::string_view AOption);

 private:
  const TArguments& FArgs;
  size_t FNext = 0;
};

// Prints "xmltool: " and the message on standard error.
void ReportError(const std::string& AMessage);

// Sends every debug message of ADoc to standard error as "<level>: <message>".
void PrintDebugMessages(xml::TXmlDocument& ADoc);

// When the last load of ADoc reported a failure: reports the first one, with its place and
// AConsequence, on standard error and returns true.
bool ReportLoadFailure(const xml::TXmlDocument& ADoc, const std::string& AFileName,
                       const std::string& AConsequence);

}  // namespace xmltool
