#pragma once
// The library's public types, gathered for its users: the document (TXmlDocument), the node
// classes, the node list and walks over trees, the settings, the encodings, escaping, streams,
// the symbol table, the debug channel and the exceptions. Include this header; the library's
// own code includes the narrower headers it needs.
#include "xml/debug/Debug.h"
#include "xml/debug/Errors.h"
#include "xml/document/Canonicalizer.h"
#include "xml/document/Document.h"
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
#include "xml/text/ByteSink.h"
#include "xml/text/Encodings.h"
#include "xml/text/Escape.h"
#include "xml/text/Streams.h"
#include "xml/text/StringTable.h"
#include "xml/text/Types.h"
