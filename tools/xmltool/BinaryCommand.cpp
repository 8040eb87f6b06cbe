// xmltool binary FILE [-o OUT] [--layout compact|readable|preserve] [--fix] [--messages]
//
// Loads FILE as "tree" does (text, or a binary form) and writes the document's binary form to
// OUT, or to standard output. --layout is set before the load: "preserve" (the default) keeps
// the white space between elements as nodes, and so in the binary form.
#include <optional>
#include <string>

#include "tools/xmltool/CommandLine.h"
#include "tools/xmltool/Commands.h"
#include "tools/xmltool/StandardOutput.h"
#include "xml/document/XmlDocument.h"

namespace xmltool {
namespace {

struct TBinaryOptions {
  std::string FileName;
  std::optional<std::string> OutputName;  // standard output when absent
  std::optional<xml::TXmlFormatType> Layout;
  bool Fix = false;
  bool Messages = false;
};

TBinaryOptions ReadBinaryOptions(const TArguments& AArgs) {
  TBinaryOptions Options;
  bool HaveFile = false;
  TArgumentReader Reader(AArgs);
  while (!Reader.AtEnd()) {
    const std::string& Arg = Reader.Next();
    if (Arg == "-o") {
      Options.OutputName = Reader.ValueOf(Arg);
    } else if (Arg == "--layout") {
      Options.Layout = ParseLayout(Reader.ValueOf(Arg));
    } else if (Arg == "--fix") {
      Options.Fix = true;
    } else if (Arg == "--messages") {
      Options.Messages = true;
    } else if (Arg.size() > 1 && Arg[0] == '-') {
      throw EUsageError("unknown option " + Arg);
    } else if (HaveFile) {
      throw EUsageError("more than one file given");
    } else {
      Options.FileName = Arg;
      HaveFile = true;
    }
  }
  if (!HaveFile) throw EUsageError("no file given");
  return Options;
}

}  // namespace

int RunBinaryCommand(const TArguments& AArgs) {
  const TBinaryOptions Options = ReadBinaryOptions(AArgs);

  auto Doc = xml::TXmlDocument::Create();
  if (Options.Layout) Doc->SetXmlFormat(*Options.Layout);
  Doc->SetFixStructuralErrors(Options.Fix);
  if (Options.Messages) PrintDebugMessages(*Doc);
  try {
    Doc->LoadFromFile(Options.FileName);
  } catch (const xml::EFOpenError& E) {
    ReportError(E.what());
    return cExitFailure;
  }

  // The whole form is built before OUT is touched.
  if (Options.OutputName) {
    Doc->SaveToBinaryFile(*Options.OutputName);
    return cExitOk;
  }
  xml::TFastMemStream Form(1 << 16);
  Doc->SaveToBinaryStream(Form);
  if (!WriteStandardOutput(Form.Memory(), static_cast<size_t>(Form.Size()))) {
    ReportError("cannot write to standard output");
    return cExitFailure;
  }
  return cExitOk;
}

}  // namespace xmltool
