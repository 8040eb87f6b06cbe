#pragma once
// The settings of a document that govern parsing, writing and value conversion, and the one
// module-level set of defaults that every new document copies.
#include <cstdint>

#include "xml/text/Encodings.h"
#include "xml/text/Types.h"

namespace xml {

// Layout of parsing and writing.
enum TXmlFormatType : uint8_t {
  xfCompact,   // no layout whitespace added on writing
  xfReadable,  // written with line ends and indentation
  xfPreserve,  // whitespace of the source is kept as nodes and written back unchanged
};

// How an element without content is closed.
enum TNodeClosingStyle : uint8_t {
  ncDefault,  // per node: follow the document
  ncFull,     // always an end tag
  ncClose,    // one empty-element tag
};

// Method of the binary form; only bmDefault is available.
enum TXmlBinaryMethod : uint8_t { bmDefault, bmZlib, bmAesz };

// The defaults a document takes when it is constructed. Later changes of a document's settings
// do not flow back into them.
struct TXmlDocumentDefaults {
  Utf8String DirectCloseTag = "/>";
  bool DropCommentsOnParse = false;
  TEolStyle EolStyle = esCRLF;
  TStringEncoding ExternalEncoding = seUTF8;
  bool FixStructuralErrors = false;
  bool FloatAllowScientific = true;
  int32_t FloatSignificantDigits = 6;
  Utf8String IndentString = "\t";
  TNodeClosingStyle NodeClosingStyle = ncClose;
  int32_t SplitSecondDigits = 0;
  TXmlFormatType XmlFormat = xfPreserve;
  bool UseLocalBias = false;
  bool WriteOnDefault = true;
  TXmlBinaryMethod BinaryMethod = bmDefault;
  // The encrypted binary method is not available, so nothing reads this key; it only has to
  // have the documented form of 32 hexadecimal digits.
  Utf8String AesKeyHex = "5A3C96E1F0B24D7890A1C3E5F7092B4D";
};

// The module-level defaults. A program may change them before it creates documents; documents
// already created keep what they copied.
TXmlDocumentDefaults& xmlDocumentDefaults();

}  // namespace xml
