/*
 * Holds the helpers the commands share: reading load options, loading a document, saving it and
 * reporting errors on standard error. A command passes each argument to ReadLoadArgument, which
 * fills a TLoadOptions, and calls RequireFile once every argument is read. LoadForSaving then
 * builds the document, applies the options through LoadDocument before the file is read, and turns
 * a failed open or a reported load failure into an exit code. SaveDocument first checks that the
 * target encoding can be written, then writes to the named file or streams to standard output.
 */
#include "tools/xmltool/CommandLine.h"

#include <cstdio>
#include <string>

#include "tools/xmltool/StandardOutput.h"

namespace xmltool {

// Codepage 0 from the lookup, with 0 as the default, means the charset table does not know the
// name. The name comes back unchanged, so the call can sit inside an assignment.
const std::string& CheckedEncodingName(const std::string& AName) {
  if (xml::xmlCharsetToCodepage(AName, 0) == 0)
    throw EUsageError("unknown encoding \"" + AName + "\"");
  return AName;
}

xml::TXmlFormatType ParseLayout(std::string_view AName) {
  if (AName == "compact") return xml::xfCompact;
  if (AName == "readable") return xml::xfReadable;
  if (AName == "preserve") return xml::xfPreserve;
  throw EUsageError("unknown layout \"" + std::string(AName) +
                    "\" (expected compact, readable or preserve)");
}

// Takes the next argument whatever it looks like. For example, "--layout --fix" makes "--fix" the
// value, which ParseLayout then rejects.
const std::string& TArgumentReader::ValueOf(std::string_view AOption) {
  if (AtEnd()) throw EUsageError("option " + std::string(AOption) + " needs a value");
  return Next();
}

// Returns false only for an option it does not know, so the caller can try its own options. A
// second plain argument raises EUsageError.
bool ReadLoadArgument(TArgumentReader& AReader, const std::string& AArg, TLoadOptions& AOptions) {
  if (AArg == "--layout") {
    AOptions.Layout = ParseLayout(AReader.ValueOf(AArg));
  } else if (AArg == "--fix") {
    AOptions.Fix = true;
  } else if (AArg == "--messages") {
    AOptions.Messages = true;
  } else if (AArg.size() > 1 && AArg[0] == '-') {
    return false;
  } else if (!AOptions.FileName.empty()) {
    throw EUsageError("more than one file given");
  } else {
    AOptions.FileName = AArg;
  }
  return true;
}

// Called after the whole loop, since the file may follow the options.
void RequireFile(const TLoadOptions& AOptions) {
  if (AOptions.FileName.empty()) throw EUsageError("no file given");
}

// Only EFOpenError is caught here; any other exception reaches main. Problems inside the content
// do not fail this call and are read afterwards through ReportLoadFailure.
bool LoadDocument(const TLoadOptions& AOptions, xml::TXmlDocument& ADoc) {
  if (AOptions.Layout) ADoc.SetXmlFormat(*AOptions.Layout);
  ADoc.SetFixStructuralErrors(AOptions.Fix);
  // The handler is set before LoadFromFile, so the load's own messages are printed too.
  if (AOptions.Messages) PrintDebugMessages(ADoc);
  try {
    ADoc.LoadFromFile(AOptions.FileName);
  } catch (const xml::EFOpenError& E) {
    ReportError(E.what());
    return false;
  }
  return true;
}

// Errors of SaveToFile propagate. A short write to standard output becomes cExitFailure.
int WriteOutput(const std::optional<std::string>& AOutputName, xml::TFastMemStream& AForm) {
  if (AOutputName) {
    AForm.SaveToFile(*AOutputName);
  } else if (!WriteStandardOutput(AForm.Memory(), static_cast<size_t>(AForm.Size()))) {
    ReportError("cannot write to standard output");
    return cExitFailure;
  }
  return cExitOk;
}

// On null, AExitCode tells why: cExitFailure when the file did not open, cExitLoadFailed when the
// load reported a failure.
std::unique_ptr<xml::TXmlDocument> LoadForSaving(const TLoadOptions& AOptions, int& AExitCode) {
  auto Doc = xml::TXmlDocument::Create();
  Doc->SetNodeClosingStyle(xml::ncDefault);
  if (!LoadDocument(AOptions, *Doc)) {
    AExitCode = cExitFailure;
    return nullptr;
  }
  // A partly loaded document would be saved shorter than its source.
  if (ReportLoadFailure(*Doc, AOptions.FileName, "nothing written")) {
    AExitCode = cExitLoadFailed;
    return nullptr;
  }
  return Doc;
}

int SaveDocument(xml::TXmlDocument& ADoc, const std::optional<std::string>& AOutputName) {
  // The document would report this on its debug channel and write nothing; here it is a failure.
  const xml::TEncodingInfo* Encoding = xml::xmlFindEncoding(ADoc.ExternalEncoding());
  if (!Encoding || !Encoding->CanWrite()) {
    ReportError("cannot write the encoding " + xml::xmlEncodingName(ADoc.ExternalEncoding()) +
                " (choose one with --encoding)");
    return cExitFailure;
  }
  // Written as it is made, never held whole: a document can expand to far more text than
  // memory holds (one long value referred to many times).
  if (AOutputName) {
    ADoc.SaveToFile(*AOutputName);
    return cExitOk;
  }
  TStandardOutputStream Output;
  try {
    ADoc.SaveToStream(Output);
  } catch (const xml::EWriteError&) {
    // A write error caused by standard output refusing bytes is reported through Flush below. Any
    // other EWriteError goes on to main.
    if (!Output.Failed()) throw;
  }
  // Also sends the bytes still gathered. Returns false after any earlier refusal.
  if (!Output.Flush()) {
    ReportError("cannot write to standard output");
    return cExitFailure;
  }
  return cExitOk;
}

void ReportError(const std::string& AMessage) {
  std::fprintf(stderr, "xmltool: %s\n", AMessage.c_str());
}

bool ReportLoadFailure(const xml::TXmlDocument& ADoc, const std::string& AFileName,
                       const std::string& AConsequence) {
  const xml::TXmlLoadMessage& Failure = ADoc.LastLoad().FirstFailure;
  if (!Failure.Present) return false;
  // A binary form has no lines to name.
  const std::string Place = Failure.Line > 0 ? ":" + std::to_string(Failure.Line) : "";
  ReportError(AFileName + Place + ": " + Failure.Text + " (" + AConsequence + ")");
  return true;
}

void PrintDebugMessages(xml::TXmlDocument& ADoc) {
  ADoc.SetOnDebugOut([](xml::TObject*, xml::TWarnStyle AStyle, const xml::Utf8String& AMessage) {
    std::fprintf(stderr, "%s: %s\n", xml::cWarnStyleNames[AStyle], AMessage.c_str());
  });
}

}  // namespace xmltool
