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

// The charset name AName when the charset table knows it; raises EUsageError otherwise (a name
// written into the declaration while the text went out as UTF-8 would be a lie).
const std::string& CheckedEncodingName(const std::string& AName);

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

// What every command that loads a file takes: the file and, before the load, the layout
// (--layout), the structural repair (--fix) and the messages on standard error (--messages).
struct TLoadOptions {
  std::string FileName;
  std::optional<xml::TXmlFormatType> Layout;  // the document's default when absent
  bool Fix = false;
  bool Messages = false;
};

// Takes AArg (read from AReader) into AOptions when it is one of the load options or the file;
// false for any other option, which the command reads itself or refuses. Raises EUsageError
// for a second file or a wrong value.
bool ReadLoadArgument(TArgumentReader& AReader, const std::string& AArg, TLoadOptions& AOptions);
// Raises EUsageError when no file was given.
void RequireFile(const TLoadOptions& AOptions);
// Applies AOptions to ADoc and loads the file into it (text or binary form). False, after the
// message, when the file cannot be opened.
bool LoadDocument(const TLoadOptions& AOptions, xml::TXmlDocument& ADoc);
// A document loaded as AOptions say, to be saved again: each element keeps the form it was read
// in, <e/> or <e></e>. Nil, with the exit code in AExitCode, when the file cannot be opened or
// the load reported a failure: saving what such a load made would write a document shorter than
// its source, perhaps over the source itself.
std::unique_ptr<xml::TXmlDocument> LoadForSaving(const TLoadOptions& AOptions, int& AExitCode);
// Saves ADoc in its external encoding to AOutputName, or to standard output when there is none.
// Returns the exit code: cExitFailure, after saying why, when the encoding cannot be written or
// the output does not take the text.
int SaveDocument(xml::TXmlDocument& ADoc, const std::optional<std::string>& AOutputName);
// Writes AForm to AOutputName (created or emptied only now that the form is complete), or to
// standard output without a name; returns the exit code.
int WriteOutput(const std::optional<std::string>& AOutputName, xml::TFastMemStream& AForm);

// Prints "xmltool: " and the message on standard error.
void ReportError(const std::string& AMessage);

// Sends every debug message of ADoc to standard error as "<level>: <message>".
void PrintDebugMessages(xml::TXmlDocument& ADoc);

// When the last load of ADoc reported a failure: reports the first one, with its place and
// AConsequence, on standard error and returns true.
bool ReportLoadFailure(const xml::TXmlDocument& ADoc, const std::string& AFileName,
                       const std::string& AConsequence);

}  // namespace xmltool
