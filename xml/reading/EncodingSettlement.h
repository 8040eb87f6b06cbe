#pragma once
// How a declaration settles the encoding of the rest of a document. The first bytes come first:
// a byte-order mark (or UTF-16 text without one) fixes the encoding, and a declaration may then
// only confirm it. Text that starts in an ASCII-compatible way ("<?xml") is read in whatever
// the declaration names, but only a declaration that is the very first thing in the document
// counts: one that follows other markup cannot change how the text before it was read.
#include <cstdint>

#include "xml/base/Types.h"
#include "xml/model/NodeContext.h"
#include "xml/reading/XmlParser.h"

namespace xml::detail {

// Applies the encoding name ACharset of a top-level declaration to P, which has just read it.
// AAtStart tells whether the declaration was the first thing in the document; APosition is
// where its markup began, for the messages, which go to AContext.
void SettleDeclaredEncoding(TXmlParser& P, TNodeContext& AContext, const Utf8String& ACharset,
                            bool AAtStart, int64_t APosition);

}  // namespace xml::detail
