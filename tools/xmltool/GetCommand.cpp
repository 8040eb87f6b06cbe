// xmltool get FILE PATH [--attr NAME] [--as bool|int|int64|float|datetime|base64]
//
// Loads FILE and prints one value: the value of the node at PATH, or of its attribute NAME, read
// through the library's typed accessors. PATH is an absolute path (/Task/RegistrationInfo/Author)
// or a name (the first node of that name in document order). Without --as the text is printed as
// it is; with it, the text is converted and the result printed in a fixed form, or the
// conversion's error reported:
//   bool      true or false          int, int64  decimal
//   float     the shortest text that reads back as the same number
//   datetime  yyyy-mm-ddThh:nn:ss.zzz (as written, no zone applied)
//   base64    the decoded bytes, unchanged, without a line end
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tools/xmltool/CommandLine.h"
#include "tools/xmltool/Commands.h"
#include "tools/xmltool/StandardOutput.h"
#include "xml/document/XmlDocument.h"
#include "xml/values/ValueText.h"

namespace xmltool {
namespace {

enum class TValueType { Text, Bool, Int, Int64, Float, DateTime, Base64 };

struct TGetOptions {
  std::string FileName;
  std::string Path;
  std::optional<std::string> Attribute;
  TValueType Type = TValueType::Text;
};

TValueType ParseValueType(std::string_view AName) {
  if (AName == "bool") return TValueType::Bool;
  if (AName == "int") return TValueType::Int;
  if (AName == "int64") return TValueType::Int64;
  if (AName == "float") return TValueType::Float;
  if (AName == "datetime") return TValueType::DateTime;
  if (AName == "base64") return TValueType::Base64;
  throw EUsageError("unknown type \"" + std::string(AName) +
                    "\" (expected bool, int, int64, float, datetime or base64)");
}

TGetOptions ReadGetOptions(const TArguments& AArgs) {
  TGetOptions Options;
  int32_t Positional = 0;
  TArgumentReader Reader(AArgs);
  while (!Reader.AtEnd()) {
    const std::string& Arg = Reader.Next();
    if (Arg == "--attr") {
      Options.Attribute = Reader.ValueOf(Arg);
    } else if (Arg == "--as") {
      Options.Type = ParseValueType(Reader.ValueOf(Arg));
    } else if (Arg.size() > 1 && Arg[0] == '-' && Arg[1] == '-') {
      throw EUsageError("unknown option " + Arg);
    } else if (Positional == 0) {
      Options.FileName = Arg;
      ++Positional;
    } else if (Positional == 1) {
      Options.Path = Arg;
      ++Positional;
    } else {
      throw EUsageError("more than a file and a path given");
    }
  }
  if (Positional < 2) throw EUsageError(Positional == 0 ? "no file given" : "no path given");
  return Options;
}

// The root node whose path or name APath is, else the first descendant of a root node that it
// names; null when there is none.
xml::TXmlNode* FindByPath(const xml::TXmlDocument& ADoc, const std::string& APath) {
  for (xml::TXmlNode* Node : ADoc.RootNodes())
    if (xml::xmlNamesMatch(APath.starts_with('/') ? Node->FullPath() : Node->Name(), APath))
      return Node;
  for (xml::TXmlNode* Node : ADoc.RootNodes())
    if (xml::TXmlNode* Found = Node->FindNode(APath)) return Found;
  return nullptr;
}

std::string DateTimeText(xml::TDateTime AValue) {
  const xml::TDateTimeParts P = xml::xmlDecodeDateTime(AValue);
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", P.Year, P.Month, P.Day,
                P.Hour, P.Minute, P.Second, P.Millisecond);
  return Buffer;
}

std::string FloatText(double AValue) {
  char Buffer[32];
  const auto [End, Error] = std::to_chars(std::begin(Buffer), std::end(Buffer), AValue);
  return std::string(Buffer, End);
}

// The text to print for ANode's value read as AType; raises the accessor's error when the value
// does not convert.
std::string ValueText(const xml::TXmlNode& ANode, TValueType AType) {
  switch (AType) {
    case TValueType::Text:
      return ANode.Value() + "\n";
    case TValueType::Bool:
      return xml::xmlBoolToString(ANode.GetValueAsBool()) + "\n";
    case TValueType::Int:
      return xml::xmlIntToString(ANode.GetValueAsInteger()) + "\n";
    case TValueType::Int64:
      return xml::xmlInt64ToString(ANode.GetValueAsInt64()) + "\n";
    case TValueType::Float:
      return FloatText(ANode.GetValueAsFloat()) + "\n";
    case TValueType::DateTime:
      return DateTimeText(ANode.GetValueAsDateTime()) + "\n";
    case TValueType::Base64:
      return ANode.BinaryString();
  }
  return {};
}

}  // namespace

int RunGetCommand(const TArguments& AArgs) {
  const TGetOptions Options = ReadGetOptions(AArgs);

  auto Doc = xml::TXmlDocument::Create();
  // Blanks between elements are layout, not values; line ends inside values print as LF.
  Doc->SetXmlFormat(xml::xfReadable);
  Doc->SetEolStyle(xml::esLF);
  TLoadOptions Load;
  Load.FileName = Options.FileName;
  if (!LoadDocument(Load, *Doc)) return cExitFailure;
  if (ReportLoadFailure(*Doc, Options.FileName, "nothing printed")) return cExitLoadFailed;

  const xml::TXmlNode* Node = FindByPath(*Doc, Options.Path);
  if (!Node) {
    ReportError("no node at \"" + Options.Path + "\"");
    return cExitNotFound;
  }
  if (Options.Attribute) {
    Node = Node->AttributeByName(*Options.Attribute);
    if (!Node) {
      ReportError("no attribute \"" + *Options.Attribute + "\" at \"" + Options.Path + "\"");
      return cExitNotFound;
    }
  }

  std::string Text;
  try {
    Text = ValueText(*Node, Options.Type);
  } catch (const xml::EConvertError& E) {
    ReportError(E.what());
    return cExitNotConvertible;
  } catch (const xml::EFileFormatError& E) {
    ReportError(E.what());
    return cExitNotConvertible;
  }
  if (!WriteStandardOutput(Text.data(), Text.size())) {
    ReportError("standard output did not take the value");
    return cExitFailure;
  }
  return cExitOk;
}

}  // namespace xmltool
