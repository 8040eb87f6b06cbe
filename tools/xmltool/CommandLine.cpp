#include "tools/xmltool/CommandLine.h"

#include <cstdio>
#include <string>

#include "tools/xmltool/StandardOutput.h"

namespace xmltool {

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

const std::string& TArgumentReader::ValueOf(std::string_view AOption) {
  if (AtEnd()) throw EUsageError("option " + std::string(AOption) + " needs a value");
  return Next();
}

void TLoadOptions::Take(const std::string& AArg) {
  if (AArg == "--fix") {
    Fix = true;
  } else if (AArg == "--messages") {
    Messages = true;
  } else if (AArg.size() > 1 && AArg[0] == '-') {
    throw EUsageError("unknown option " + AArg);
  } else if (HaveFile) {
    throw EUsageError("more than one file given");
  } else {
    FileName = AArg;
    HaveFile = true;
  }
}

void TLoadOptions::RequireFile() const {
  if (!HaveFile) throw EUsageError("no file given");
}

void ReportError(const std::string& AMessage) {
  std::fprintf(stderr, "xmltool: %s\n", AMessage.c_str());
}

bool LoadFile(xml::TXmlDocument& ADoc, const std::string& AFileName) {
  try {
    ADoc.LoadFromFile(AFileName);
  } catch (const xml::EFOpenError& E) {
    ReportError(E.what());
    return false;
  }
  return true;
}

bool LoadFile(xml::TXmlDocument& ADoc, const TLoadOptions& AOptions) {
  ADoc.SetFixStructuralErrors(AOptions.Fix);
  if (AOptions.Messages) PrintDebugMessages(ADoc);
  return LoadFile(ADoc, AOptions.FileName);
}

std::unique_ptr<xml::TXmlDocument> LoadForSaving(const TLoadOptions& AOptions, int& AExitCode) {
  auto Doc = xml::TXmlDocument::Create();
  Doc->SetNodeClosingStyle(xml::ncDefault);
  if (!LoadFile(*Doc, AOptions)) {
    AExitCode = cExitFailure;
    return nullptr;
  }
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
  if (AOutputName) {
    ADoc.SaveToFile(*AOutputName);
    return cExitOk;
  }
  xml::TFastMemStream Form(1 << 16);
  ADoc.SaveToStream(Form);
  if (!WriteStandardOutput(Form.Memory(), static_cast<size_t>(Form.Size()))) {
    ReportError("cannot write to standard output");
    return cExitFailure;
  }
  return cExitOk;
}

bool ReportLoadFailure(const xml::TXmlDocument& ADoc, const std::string& AFileName,
                       const std::string& AConsequence) {
  const xml::TXmlLoadMessage& Failure = ADoc.LastLoad().FirstFailure;
  if (!Failure.Present) return false;
  ReportError(AFileName + ":" + std::to_string(Failure.Line) + ": " + Failure.Text + " (" +
              AConsequence + ")");
  return true;
}

void PrintDebugMessages(xml::TXmlDocument& ADoc) {
  ADoc.SetOnDebugOut([](xml::TObject*, xml::TWarnStyle AStyle, const xml::Utf8String& AMessage) {
    std::fprintf(stderr, "%s: %s\n", xml::cWarnStyleNames[AStyle], AMessage.c_str());
  });
}

}  // namespace xmltool
