#include "tools/xmltool/CommandLine.h"

#include <cstdio>
#include <string>

namespace xmltool {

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

void ReportError(const std::string& AMessage) {
  std::fprintf(stderr, "xmltool: %s\n", AMessage.c_str());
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
