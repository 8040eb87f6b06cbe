// xmltool binary FILE [-o OUT] [--layout compact|readable|preserve] [--fix] [--messages]
//
// Loads FILE as "tree" does (text, or a binary form) and writes the document's binary form to
// OUT, or to standard output; after a failed load it writes nothing (exit code 3). --layout is set
// before the load: "preserve" (the default) keeps the white space between elements as nodes, and so
// in the binary form.
#include <optional>
#include <string>

#include "tools/xmltool/CommandLine.h"
#include "tools/xmltool/Commands.h"
#include "xml/document/XmlDocument.h"

namespace xmltool {

int RunBinaryCommand(const TArguments& AArgs) {
  TLoadOptions Load;
  std::optional<std::string> OutputName;  // standard output when absent
  TArgumentReader Reader(AArgs);
  while (!Reader.AtEnd()) {
    const std::string& Arg = Reader.Next();
    if (Arg == "-o")
      OutputName = Reader.ValueOf(Arg);
    else if (!ReadLoadArgument(Reader, Arg, Load))
      throw EUsageError("unknown option " + Arg);
  }
  RequireFile(Load);

  auto Doc = xml::TXmlDocument::Create();
  if (!LoadDocument(Load, *Doc)) return cExitFailure;
  // The binary form of a document cut short by its load would pass for the whole document.
  if (ReportLoadFailure(*Doc, Load.FileName, "nothing written")) return cExitLoadFailed;
  xml::TFastMemStream Form(1 << 16);
  Doc->SaveToBinaryStream(Form);
  return WriteOutput(OutputName, Form);
}

}  // namespace xmltool
