#pragma once
// Checks of text as written in markup. The parser stores text unresolved and reads on whatever
// it holds; these tell it when the text could not have come from a well-formed document, so a
// program can refuse what it would otherwise save back or pass on damaged.
#include <string_view>

#include "xml/model/Node.h"
#include "xml/reading/XmlParser.h"

namespace xml::detail {

// The offset of the first "&" in AText that begins no reference ("&name;", "&#digits;" or
// "&#xhexdigits;"), or std::string_view::npos when every "&" does.
size_t FindBareAmpersand(std::string_view AText);

// Warns, on ANode's channel, of a bare "&" in the character data AText and, when
// AIsAttributeValue, of a "<" in it (which an attribute value may not hold at all).
void CheckMarkupText(TXmlNode& ANode, TXmlParser& P, std::string_view AText,
                     bool AIsAttributeValue);

}  // namespace xml::detail
