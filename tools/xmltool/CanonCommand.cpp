// xmltool canon FILE [-o OUT] [--encoding NAME] [--fix] [--messages]
//
// Loads FILE as "format" does, brings it into its canonical shape (no XML declaration; element
// text that refers to entities of the document type replaced by what the references stand for)
// and saves it: to OUT, or to standard output. --encoding names the charset to write. A file in
// a single-byte code page keeps a declaration naming it, since without one it would be read
// back as UTF-8. When the canonicalization stops (entities that expand without end), nothing is
// written.
#include <optional>
#include <string>

#include "tools/xmltool/CommandLine.h"
#include "tools/xmltool/Commands.h"
#include "xml/document/XmlDocument.h"

namespace xmltool {
namespace {

struct TCanonOptions {
  TLoadOptions Load;
  std::optional<std::string> OutputName;  // standard output when absent
  std::optional<std::string> Encoding;
};

TCanonOptions ReadCanonOptions(const TArguments& AArgs) {
  TCanonOptions Options;
  TArgumentReader Reader(AArgs);
  while (!Reader.AtEnd()) {
    const std::string& Arg = Reader.Next();
    if (Arg == "-o") {
      Options.OutputName = Reader.ValueOf(Arg);
    } else if (Arg == "--encoding") {
      Options.Encoding = CheckedEncodingName(Reader.ValueOf(Arg));
    } else if (Arg == "--layout" || !ReadLoadArgument(Reader, Arg, Options.Load)) {
      // The canonical form keeps the white space it was read with: no layout to choose.
      throw EUsageError("unknown option " + Arg);
    }
  }
  RequireFile(Options.Load);
  return Options;
}

// Canonicalizes ADoc and gives the first failure it reported, if any, passing every message on
// to the handler the document had.
std::optional<std::string> CanonicalizeReportingFailure(xml::TXmlDocument& ADoc) {
  std::optional<std::string> Failure;
  const xml::TDebugEvent Previous = ADoc.OnDebugOut();
  ADoc.SetOnDebugOut([&Failure, &Previous](xml::TObject* Sender, xml::TWarnStyle AStyle,
                                           const xml::Utf8String& AMessage) {
    if (AStyle == xml::wsFail && !Failure) Failure = AMessage;
    if (Previous) Previous(Sender, AStyle, AMessage);
  });
  ADoc.Canonicalize();
  ADoc.SetOnDebugOut(Previous);
  return Failure;
}

// Whether text in AEncoding can be read back without a declaration that names it: UTF-8 is what
// a reader assumes, UTF-16 is saved with its byte-order mark.
bool ReadsBackWithoutDeclaration(const xml::TXmlDocument& ADoc) {
  switch (ADoc.ExternalEncoding()) {
    case xml::seUTF8:
    case xml::seUTF16LE:
    case xml::seUTF16BE:
      return true;
    default:
      return ADoc.ExternalCodepage() == 0 || ADoc.ExternalCodepage() == xml::cCodepageUtf8;
  }
}

}  // namespace

int RunCanonCommand(const TArguments& AArgs) {
  const TCanonOptions Options = ReadCanonOptions(AArgs);

  int ExitCode = cExitOk;
  const auto Doc = LoadForSaving(Options.Load, ExitCode);
  if (!Doc) return ExitCode;

  if (Options.Encoding) Doc->SetCharset(*Options.Encoding);
  const std::string Version = Doc->VersionString();
  const std::string Charset = Doc->Charset();
  if (const std::optional<std::string> Failure = CanonicalizeReportingFailure(*Doc)) {
    ReportError(Options.Load.FileName + ": " + *Failure + " (nothing written)");
    return cExitFailure;
  }
  if (!ReadsBackWithoutDeclaration(*Doc)) {
    xml::TDeclaration* Declaration = Doc->EnsureDeclaration();
    Declaration->SetVersion(Version.empty() ? "1.0" : Version);
    Declaration->SetEncoding(Charset);
  }
  return SaveDocument(*Doc, Options.OutputName);
}

}  // namespace xmltool
