#pragma once
// Stream reading for the binary form of a document: counted strings and checked cardinals.
#include <cstdint>

#include "xml/base/Types.h"
#include "xml/io/Streams.h"

namespace xml {

// Count bytes read from S in one piece; empty for Count <= 0. A stream with fewer bytes left
// raises EReadError and reads nothing.
Utf8String xmlStreamReadString(TStream& S, int32_t Count);

// A cardinal as xmlStreamReadCardinal reads it, but of at most four groups (up to 268435455):
// a fifth byte other than 0 raises Exception("invalid cardinal reader"). An end of stream
// inside the number raises EReadError.
uint32_t xmlReadCardinal(TStream& S);

}  // namespace xml
