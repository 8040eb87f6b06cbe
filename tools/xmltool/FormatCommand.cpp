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
#include "tools/xmltool/StandardOutput.h"
#include "xml/document/XmlDocument.h"

namespace xmltool {
namespace {

struct TFormatOptions {
  std::string FileName;
  std::optional<std::string> OutputName;  // standard output when absent
  std::optional<xml::TXmlFormatType> Layout;
  std::optional<xml::TEolStyle> Eol;
  std::optional<std::string> Indent;
  std::optional<std::string> Encoding;
  bool Fix = false;
  bool Messages = false;
};

xml::TEolStyle ParseEol(std::string_view AName) {
  if (AName == "crlf") return xml::esCRLF;
  if (AName == "lf") return xml::esLF;
  if (AName == "cr") return xml::esCR;
  throw EUsageError("unknown line end \"" + std::string(AName) + "\" (expected crlf, lf or cr)");
}

TFormatOptions ReadFormatOptions(const TArguments& AArgs) {
  TFormatOptions Options;
  bool HaveFile = false;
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
      const std::string& Name = Reader.ValueOf(Arg);
      // A name the charset table does not know would be written into the declaration while the
      // text went out as UTF-8.
      if (xml::xmlCharsetToCodepage(Name, 0) == 0)
        throw EUsageError("unknown encoding \"" + Name + "\"");
      Options.Encoding = Name;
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

int RunFormatCommand(const TArguments& AArgs) {
  const TFormatOptions Options = ReadFormatOptions(AArgs);

  auto Doc = xml::TXmlDocument::Create();
  // Each element keeps the form it was read in, <e/> or <e></e>.
  Doc->SetNodeClosingStyle(xml::ncDefault);
  Doc->SetFixStructuralErrors(Options.Fix);
  if (Options.Messages) PrintDebugMessages(*Doc);
  try {
    Doc->LoadFromFile(Options.FileName);
  } catch (const xml::EFOpenError& E) {
    ReportError(E.what());
    return cExitFailure;
  }
  // Saving what a failed load made would write a document shorter than its source, perhaps over
  // the source itself.
  if (ReportLoadFailure(*Doc, Options.FileName, "nothing written")) return cExitLoadFailed;

  if (Options.Layout) Doc->SetXmlFormat(*Options.Layout);
  if (Options.Eol) Doc->SetEolStyle(*Options.Eol);
  if (Options.Indent) Doc->SetIndentString(*Options.Indent);
  if (Options.Encoding) Doc->SetCharset(*Options.Encoding);
  // The document would report this on its debug channel and write nothing; here it is a failure.
  const xml::TEncodingInfo* Encoding = xml::xmlFindEncoding(Doc->ExternalEncoding());
  if (!Encoding || !Encoding->CanWrite()) {
    ReportError("cannot write the encoding " + xml::xmlEncodingName(Doc->ExternalEncoding()) +
                " (choose one with --encoding)");
    return cExitFailure;
  }

  if (Options.OutputName) {
    Doc->SaveToFile(*Options.OutputName);
    return cExitOk;
  }
  xml::TFastMemStream Form(1 << 16);
  Doc->SaveToStream(Form);
  if (!WriteStandardOutput(Form.Memory(), static_cast<size_t>(Form.Size()))) {
    ReportError("cannot write to standard output");
    return cExitFailure;
  }
  return cExitOk;
}

}  // namespace xmltool
