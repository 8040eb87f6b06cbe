#pragma once
// Small pieces shared by the markup parsers of xml/reading.
#include <string_view>

#include "xml/base/Types.h"
#include "xml/model/Node.h"
#include "xml/model/NodeTypes.h"
#include "xml/reading/ParseMessages.h"
#include "xml/reading/XmlParser.h"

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

// A blank run inside a tag other than the one space that the writer puts there itself.
inline bool IsNonDefaultBlankRun(const Utf8String& Blanks) {
  return !Blanks.empty() && Blanks != " ";
}

inline void ReportNonDefaultBlanks(TXmlNode& ANode, TXmlParser& P) {
  ANode.DoDebugOut(
      &ANode, wsHint,
      FormatMessage("non-default chardata at line %d (pos %d)", P.LineNumber(), P.Position()));
}

// A read that stepped over something can be stepped back; a read that met the end of the stream
// returned 0 without moving and must not be. These readers tell the two apart.
// Blanks are every byte up to 0x20 here, as for names and text, not only the four the input
// source skips: a control byte in a tag separates like a space instead of starting a name.
char ReadNonBlankSlow(TXmlParser& P, Utf8String& Blanks, bool& ARead);
inline char ReadNonBlank(TXmlParser& P, Utf8String& Blanks, bool& ARead) {
  char C = 0;
  // Most reads in a tag find no blank or a single space.
  if (P.TakeNonBlankByte(C)) {
    Blanks.clear();
    ARead = true;
    return C;
  }
  if (P.TakeSpaceAndNonBlankByte(C)) {
    Blanks.assign(1, ' ');
    ARead = true;
    return C;
  }
  return ReadNonBlankSlow(P, Blanks, ARead);
}

inline char ReadByte(TXmlParser& P, bool& ARead) {
  const int64_t Before = P.Position();
  const char C = P.NextChar();
  ARead = P.Position() != Before;
  return C;
}

// The bytes up to the first for which AIsStop answers true, which is left unread, or up to the
// end of the stream. The view is valid only until the next read. Each call site's test is put
// into a table once, so the scan looks each byte up instead of asking the test.
template <class TIsStop>
std::string_view ReadWordUntilView(TXmlParser& P, TIsStop AIsStop) {
  static const TXmlParser::TStopBytes cStops = [AIsStop] {
    TXmlParser::TStopBytes Table{};
    for (size_t B = 0; B < Table.size(); ++B) Table[B] = AIsStop(static_cast<char>(B));
    return Table;
  }();
  return P.ReadStringUntilStopView(cStops);
}

template <class TIsStop>
Utf8String ReadWordUntil(TXmlParser& P, TIsStop AIsStop) {
  return Utf8String(ReadWordUntilView(P, AIsStop));
}

}  // namespace xml::detail
