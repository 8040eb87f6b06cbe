#pragma once
// Escaping of the five markup characters and replacement of entity references in UTF-8 text.
//
// The tree keeps character data and attribute values escaped, exactly as they stand in markup;
// reading a value resolves the references again. Every rule works on bytes: no byte of a
// multi-byte UTF-8 sequence can be mistaken for the ASCII characters involved.
//
// Numeric character references ("&#65;", "&#x41;") are deliberately left undecoded: they are
// copied through and count as not predefined, so callers can tell such text apart.
#include <functional>
#include <string_view>

#include "xml/base/Types.h"

namespace xml {

// The five markup characters and their references, in matching order.
inline constexpr char cXmlEscapeChars[5] = {'&', '<', '>', '\'', '"'};
inline constexpr std::string_view cXmlEscapeReferences[5] = {"&amp;", "&lt;", "&gt;", "&apos;",
                                                             "&quot;"};

// Given a whole reference such as "&name;", returns its replacement text, or "" when it knows
// none. Keeps this layer free of the node model that holds the declared entities.
using TEntityLookup = std::function<Utf8String(const Utf8String& AReference)>;

// S with each of the five markup characters replaced by its reference; an "&" that already begins
// a reference is escaped again, so that unescaping gives back exactly S. Text with nothing to
// escape is returned as it is; pass an rvalue to avoid even the copy.
Utf8String xmlEscapeMarkup(const Utf8String& S);
Utf8String xmlEscapeMarkup(Utf8String&& S);

// S with its references replaced: the five predefined ones by their characters, others by the
// lookup's text when it gives one (inserted as it is, not resolved again). NonStandard becomes
// true when S holds any reference that is not predefined. A "&" that does not begin a reference
// (no ";" before the next "&" or the end) is copied unchanged.
Utf8String xmlReplaceReferences(const Utf8String& S, bool& NonStandard,
                                const TEntityLookup& ALookup = nullptr);
Utf8String xmlReplaceReferences(Utf8String&& S, bool& NonStandard,
                                const TEntityLookup& ALookup = nullptr);

// S with the predefined references replaced; other references stay as they are.
Utf8String xmlUnescapeMarkup(const Utf8String& S);
Utf8String xmlUnescapeMarkup(Utf8String&& S);

// Whether S holds a reference other than the five predefined ones.
bool xmlHasNonStandardReferences(const Utf8String& S);

// Blank here means any byte from 0x00 to 0x20: every control byte and the space.
// S without its leading and trailing blank bytes.
Utf8String xmlTrim(const Utf8String& S);
// As above; WasTrimmed tells whether anything was cut off.
Utf8String xmlTrim(const Utf8String& S, bool& WasTrimmed);

// Splits S into its leading blank run, its core (first to last non-blank byte) and its trailing
// blank run; Leading + Core + Trailing is always S. All-blank text is all Leading.
void xmlSplitBlanks(const Utf8String& S, Utf8String& Leading, Utf8String& Core,
                    Utf8String& Trailing);

// S with every "," replaced by ".", for numbers written with a decimal comma.
Utf8String xmlCommasToPoints(Utf8String S);

}  // namespace xml
