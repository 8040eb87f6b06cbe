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
  std::string FileName;
  std::optional<std::string> OutputName;  // standard output when absent
  std::optional<std::string> Encoding;
  bool Fix = false;
  bool Messages = false;
};

TCanonOptions ReadCanonOptions(const TArguments& AArgs) {
  TCanonOptions Options;
  bool HaveFile = false;
  TArgumentReader Reader(AArgs);
  while (!Reader.AtEnd()) {
    const std::string& Arg = Reader.Next();
    if (Arg == "-o") {
      Options.OutputName = Reader.ValueOf(Arg);
    } else if (Arg == "--encoding") {
      Options.Encoding = CheckedEncodingName(Reader.ValueOf(Arg));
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
      return ADoc.ExternalCodepage() == 0 || ADoc.ExternalCodepage() == 65001;
  }
}

}  // namespace

int RunCanonCommand(const TArguments& AArgs) {
  const TCanonOptions Options = ReadCanonOptions(AArgs);

  auto Doc = xml::TXmlDocument::Create();
  // Each element keeps the form it was read in, <e/> or <e></e>.
  Doc->SetNodeClosingStyle(xml::ncDefault);
  Doc->SetFixStructuralErrors(Options.Fix);
  if (Options.Messages) PrintDebugMessages(*Doc);
  if (!LoadFile(*Doc, Options.FileName)) return cExitFailure;
  if (ReportLoadFailure(*Doc, Options.FileName, "nothing written")) return cExitLoadFailed;

  if (Options.Encoding) Doc->SetCharset(*Options.Encoding);
  const std::string Version = Doc->VersionString();
  const std::string Charset = Doc->Charset();
  if (const std::optional<std::string> Failure = CanonicalizeReportingFailure(*Doc)) {
    ReportError(Options.FileName + ": " + *Failure + " (nothing written)");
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
