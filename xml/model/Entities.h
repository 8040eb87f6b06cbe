#pragma once
// Entity references resolved against the DTD entity nodes of a node list: the entries that are
// internal general entities (TDtdEntity nodes, or derived, that are neither parameter entities nor
// external) contribute their Name and Value; every other entry is skipped.
#include "xml/base/Types.h"
#include "xml/model/NodeList.h"
#include "xml/model/NodeTypes.h"

namespace xml {

// The Value of the first DTD entity node whose "&" + Name + ";" equals AReference exactly;
// empty when there is none.
Utf8String xmlLookupEntityValue(const Utf8String& AReference, const TNodeList& Entities);
Utf8String xmlLookupEntityValue(const Utf8String& AReference, const TNodeRefList& Entities);

// S with the predefined references and the entities of Entities replaced; NonStandard tells
// whether S held a reference other than the five predefined ones.
Utf8String xmlReplaceReferences(const Utf8String& S, bool& NonStandard, const TNodeList& Entities);
Utf8String xmlReplaceReferences(const Utf8String& S, bool& NonStandard,
                                const TNodeRefList& Entities);

}  // namespace xml
