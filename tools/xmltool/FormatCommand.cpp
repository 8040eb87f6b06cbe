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
      const std::string& Name = Reader.ValueOf(Arg);
      // A name the charset table does not know would be written into the declaration while the
      // text went out as UTF-8.
      if (xml::xmlCharsetToCodepage(Name, 0) == 0)
        throw EUsageError("unknown encoding \"" + Name + "\"");
      Options.Encoding = Name;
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

  auto Doc = xml::TXmlDocument::Create();
  // Each element keeps the form it was read in, <e/> or <e></e>.
  Doc->SetNodeClosingStyle(xml::ncDefault);
  if (!LoadDocument(Options.Load, *Doc)) return cExitFailure;
  // Saving what a failed load made would write a document shorter than its source, perhaps over
  // the source itself.
  if (ReportLoadFailure(*Doc, Options.Load.FileName, "nothing written")) return cExitLoadFailed;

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

  xml::TFastMemStream Form(1 << 16);
  Doc->SaveToStream(Form);
  return WriteOutput(Options.OutputName, Form);
}

}  // namespace xmltool
