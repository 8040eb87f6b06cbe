// xmltool format FILE [-o OUT] [--layout compact|readable|preserve] [--eol crlf|lf|cr]
//                     [--indent TEXT] [--encoding NAME] [--fix] [--messages]
//
// Loads FILE as "tree" does and saves it again: to OUT, or to standard output. The layout is set
// after the load, as a program would set it, so leaving the preserving layout drops the white
// space the load kept. --encoding names the charset to write (utf-8, utf-16, unicodeFFFE,
// windows-1252, ...); it also becomes the encoding of the XML declaration. Elements without
// content keep the form they were read in.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tools/xmltool/CommandLine.h"
#include "tools/xmltool/Commands.h"
#include "xml/document/XmlDocument.h"

namespace xmltool {
namespace {

struct TFormatOptions {
  TLoadOptions Load;                      // without a layout: that is set after the load
  std::optional<std::string> OutputName;  // standard output when absent
  std::optional<xml::TXmlFormatType> Layout;
  std::optional<xml::TEolStyle> Eol;
  std::optional<std::string> Indent;
  std::optional<std::string> Encoding;
};

xml::TEolStyle ParseEol(std::string_view AName) {
  if (AName == "crlf") return xml::esCRLF;
  if (AName == "lf") return xml::esLF;
  if (AName == "cr") return xml::esCR;
  throw EUsageError("unknown line end \"" + std::string(AName) + "\" (expected crlf, lf or cr)");
}

TFormatOptions ReadFormatOptions(const TArguments& AArgs) {
  TFormatOptions Options;
  TArgumentReader Reader(AArgs);
  while (!Reader.AtEnd()) {
    const std::string& Arg = Reader.Next();
    if (Arg == "-o") {
      Options.OutputName = Reader.ValueOf(Arg);
    } else if (Arg == "--layout") {
      Options.Layout = ParseLayout(Reader.ValueOf(Arg));
    } else if (Arg == "--eol") {
      Options.Eol = ParseEol(Reader.ValueOf(Arg));
    } else if (Arg == "--indent") {
      Options.Indent = Reader.ValueOf(Arg);
    } else if (Arg == "--encoding") {
      Options.Encoding = CheckedEncodingName(Reader.ValueOf(Arg));
    } else if (!ReadLoadArgument(Reader, Arg, Options.Load)) {
      throw EUsageError("unknown option " + Arg);
    }
  }
  RequireFile(Options.Load);
  return Options;
}

}  // namespace

int RunFormatCommand(const TArguments& AArgs) {
  const TFormatOptions Options = ReadFormatOptions(AArgs);

  int ExitCode = cExitOk;
  const auto Doc = LoadForSaving(Options.Load, ExitCode);
  if (!Doc) return ExitCode;

  if (Options.Layout) Doc->SetXmlFormat(*Options.Layout);
  if (Options.Eol) Doc->SetEolStyle(*Options.Eol);
  if (Options.Indent) Doc->SetIndentString(*Options.Indent);
  if (Options.Encoding) Doc->SetCharset(*Options.Encoding);
  return SaveDocument(*Doc, Options.OutputName);
}

}  // namespace xmltool
