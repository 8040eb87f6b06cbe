#pragma once
// The settings of a document that govern parsing, writing and value conversion: one record, which
// the document keeps privately and the nodes read through their context (NodeContext.h), and one
// module-level instance of it holding the defaults that every new document copies.
//
// Adding a setting: a field with its default here, and a getter and setter on TXmlDocument. The
// nodes, the parser and the writer read it as Context().Settings().Field.
#include <cstdint>

#include "xml/base/Types.h"
#include "xml/encoding/Encodings.h"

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

struct TXmlSettings {
  // Layout of writing.
  Utf8String DirectCloseTag = "/>";  // closes an element written without content
  TEolStyle EolStyle = esCRLF;       // line end of readable layout and of values read
  Utf8String IndentString = "\t";    // one level of indentation in readable layout
  TNodeClosingStyle NodeClosingStyle = ncClose;
  TXmlFormatType XmlFormat = xfPreserve;  // layout of parsing and writing
  // Parsing.
  bool DropCommentsOnParse = false;
  bool FixStructuralErrors = false;  // repair around mismatched end tags, close single tags
  // The encoding a new document is saved in.
  TStringEncoding ExternalEncoding = seUTF8;
  // Typed values.
  bool FloatAllowScientific = true;    // floating-point values may be written in exponent form
  int32_t FloatSignificantDigits = 6;  // significant digits of written floating-point values
  int32_t SplitSecondDigits = 0;       // digits of fractional seconds in written date-times
  bool UseLocalBias = false;           // written date-times carry the local time-zone offset
  bool WriteOnDefault = true;          // typed writers also write values equal to their default
  // The binary form.
  TXmlBinaryMethod BinaryMethod = bmDefault;
  // The encrypted binary method is not available, so nothing reads this key; it only has to
  // have the documented form of 32 hexadecimal digits.
  Utf8String AesKeyHex = "5A3C96E1F0B24D7890A1C3E5F7092B4D";
};

// The module-level defaults. A program may change them before it creates documents; documents
// already created keep what they copied.
TXmlSettings& xmlDocumentDefaults();

}  // namespace xml
