#pragma once
// The library's public types, gathered for its users: the document (TXmlDocument), the node
// classes, the node list and walks over trees, the settings, the encodings, escaping, streams,
// the symbol table, the debug channel and the exceptions. Include this header; the library's
// own code includes the narrower headers it needs.
#include "xml/base/Types.h"
#include "xml/debug/Debug.h"
#include "xml/debug/Errors.h"
#include "xml/document/Canonicalizer.h"
#include "xml/document/Document.h"
#include "xml/encoding/Encodings.h"
#include "xml/io/ByteSink.h"
#include "xml/io/Streams.h"
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/DocType.h"
#include "xml/model/Entities.h"
#include "xml/model/Node.h"
#include "xml/model/NodeContext.h"
#include "xml/model/NodeList.h"
#include "xml/model/NodeTypes.h"
#include "xml/model/Settings.h"
#include "xml/model/TreeWalk.h"
#include "xml/symbols/StringTable.h"
#include "xml/unicode/Escape.h"
