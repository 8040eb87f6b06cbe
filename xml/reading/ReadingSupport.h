#pragma once
// Small pieces shared by the markup parsers of xml/reading.
#include <string_view>

#include "xml/model/NodeTypes.h"
#include "xml/reading/XmlParser.h"
#include "xml/text/Types.h"

namespace xml::detail {

// What element content may hold. Of the kinds tag recognition gives, this admits elements,
// comments, CDATA sections, processing instructions and end tags.
inline constexpr TElementTypes cElementContentTypes = {xeElement,    xeAttribute,  xeCharData,
                                                       xeComment,    xeCData,      xeInstruction,
                                                       xeWhiteSpace, xeQuotedText, xeEndTag};

// What the internal subset of a DOCTYPE may hold: comments, the four DTD declarations and
// processing instructions.
inline constexpr TElementTypes cInternalSubsetTypes = {
    xeCharData, xeComment, xeDtdElement, xeDtdAttList, xeDtdEntity, xeDtdNotation, xeInstruction};

// Blank here is any byte up to 0x20, as for xmlTrim.
inline bool IsBlankByte(char C) {
  return static_cast<unsigned char>(C) <= 0x20;
}

inline std::string_view TrimBlanks(std::string_view S) {
  size_t First = 0;
  size_t Last = S.size();
  while (First < Last && IsBlankByte(S[First])) ++First;
  while (Last > First && IsBlankByte(S[Last - 1])) --Last;
  return S.substr(First, Last - First);
}

// A read that stepped over something can be stepped back; a read that met the end of the stream
// returned 0 without moving and must not be. These readers tell the two apart.
inline char ReadNonBlank(TXmlParser& P, Utf8String& Blanks, bool& ARead) {
  const int64_t Before = P.Position();
  const char C = P.NextCharSkipBlanks(Blanks);
  ARead = P.Position() - Before > static_cast<int64_t>(Blanks.size());
  return C;
}

inline char ReadByte(TXmlParser& P, bool& ARead) {
  const int64_t Before = P.Position();
  const char C = P.NextChar();
  ARead = P.Position() != Before;
  return C;
}

}  // namespace xml::detail
