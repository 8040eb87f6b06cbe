// xmltool tree FILE [--layout compact|readable|preserve] [--fix] [--messages]
//
// Loads FILE and prints what the library made of it: first the file encoding it found, then one
// line per node in document order, indented by two spaces per level:
//   encoding=utf-16 codepage=1200 bom=FF FE
//   Declaration "xml" = ""
//     Attribute "version" = "1.0"
//   Element "Task" = ""
// Names and values are quoted, with backslash, quote and control bytes escaped, so every line
// is one node whatever the text holds.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tools/xmltool/CommandLine.h"
#include "tools/xmltool/Commands.h"
#include "xml/document/XmlDocument.h"
#include "xml/model/TreeWalk.h"

namespace xmltool {
namespace {

struct TTreeOptions {
  std::string FileName;
  std::optional<xml::TXmlFormatType> Layout;  // the document's default when absent
  bool Fix = false;
  bool Messages = false;
};

TTreeOptions ReadTreeOptions(const TArguments& AArgs) {
  TTreeOptions Options;
  bool HaveFile = false;
  TArgumentReader Reader(AArgs);
  while (!Reader.AtEnd()) {
    const std::string& Arg = Reader.Next();
    if (Arg == "--layout") {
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

// Collects the output and writes it in large pieces: a document may have millions of nodes.
class TOutput {
 public:
  ~TOutput() { Flush(); }
  TOutput& operator<<(std::string_view AText) {
    FBuffer += AText;
    if (FBuffer.size() >= cFlushSize) Flush();
    return *this;
  }
  TOutput& operator<<(char AByte) {
    FBuffer += AByte;
    return *this;
  }
  void Flush() {
    std::fwrite(FBuffer.data(), 1, FBuffer.size(), stdout);
    FBuffer.clear();
  }

 private:
  static constexpr size_t cFlushSize = 1 << 16;
  std::string FBuffer;
};

// AText between double quotes, with "\", the quote and every byte below 0x20 escaped.
void WriteQuoted(TOutput& AOut, std::string_view AText) {
  static const char cHex[] = "0123456789ABCDEF";
  AOut << '"';
  for (const char C : AText) {
    const auto Byte = static_cast<unsigned char>(C);
    switch (C) {
      case '\\':
        AOut << "\\\\";
        break;
      case '"':
        AOut << "\\\"";
        break;
      case '\n':
        AOut << "\\n";
        break;
      case '\r':
        AOut << "\\r";
        break;
      case '\t':
        AOut << "\\t";
        break;
      default:
        if (Byte < 0x20)
          AOut << "\\x" << cHex[Byte >> 4] << cHex[Byte & 0x0F];
        else
          AOut << C;
    }
  }
  AOut << '"';
}

void WriteEncodingLine(TOutput& AOut, const xml::TXmlDocument& ADoc) {
  static const char cHex[] = "0123456789ABCDEF";
  AOut << "encoding=" << xml::xmlEncodingName(ADoc.ExternalEncoding())
       << " codepage=" << std::to_string(ADoc.ExternalCodepage()) << " bom=";
  const xml::TBomInfo& Bom = ADoc.ExternalBomInfo();
  if (!Bom.HasBOM || Bom.Len <= 0) {
    AOut << "none";
  } else {
    for (int32_t I = 0; I < Bom.Len && I < static_cast<int32_t>(Bom.BOM.size()); ++I) {
      if (I > 0) AOut << ' ';
      AOut << cHex[Bom.BOM[I] >> 4] << cHex[Bom.BOM[I] & 0x0F];
    }
  }
  AOut << '\n';
}

void WriteNodes(TOutput& AOut, const xml::TXmlDocument& ADoc) {
  xml::TNodeWalker Walker(ADoc.RootNodes());
  // The depth follows the walk: one more below the node before, or as many fewer as it takes to
  // reach the new node's parent. Asking each node for its depth would cost the whole chain.
  int32_t Depth = 0;
  const xml::TXmlNode* Previous = nullptr;
  for (xml::TXmlNode* Node = Walker.First(); Node; Node = Walker.Next(Node)) {
    if (Previous) {
      if (Node->Parent() == Previous) {
        ++Depth;
      } else {
        for (const xml::TXmlNode* Up = Previous->Parent(); Up != Node->Parent() && Up;
             Up = Up->Parent())
          --Depth;
      }
    }
    Previous = Node;
    for (int32_t I = 0; I < Depth; ++I) AOut << "  ";
    AOut << Node->ElementTypeName() << ' ';
    WriteQuoted(AOut, Node->Name());
    AOut << " = ";
    WriteQuoted(AOut, Node->Value());
    AOut << '\n';
  }
}

}  // namespace

int RunTreeCommand(const TArguments& AArgs) {
  const TTreeOptions Options = ReadTreeOptions(AArgs);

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

  {  // the tree is out before the failure is reported
    TOutput Out;
    WriteEncodingLine(Out, *Doc);
    WriteNodes(Out, *Doc);
  }
  if (ReportLoadFailure(*Doc, Options.FileName, "the tree holds what was read before it"))
    return cExitLoadFailed;
  return cExitOk;
}

}  // namespace xmltool
