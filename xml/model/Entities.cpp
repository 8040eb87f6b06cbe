/*
 * Resolves entity references against a node list. The lookup scans the list in order for the first
 * internal general entity whose name fits the reference. The xmlReplaceReferences overloads give
 * that lookup to the callback form of xmlReplaceReferences.
 */
#include "xml/model/Entities.h"

#include "xml/model/DocType.h"
#include "xml/unicode/Escape.h"

namespace xml {

namespace {

// One template serves both list types; each only needs to iterate to const node pointers.
template <class TList>
Utf8String LookupEntityValue(const Utf8String& AReference, const TList& Entities) {
  for (const TXmlNode* Node : Entities) {
    // Only an internal general entity gives the text that "&name;" stands for.
    const auto* Entity = dynamic_cast<const TDtdEntity*>(Node);
    if (!Entity || Entity->IsParameterEntity() || Entity->IsExternal()) continue;
    // For Name "x", only "&x;" matches: its size is 3 = 1 + 2, '&' comes first, ';' comes last,
    // and the one byte from offset 1 equals the name.
    const Utf8String Name = Node->Name();
    // AReference is "&" + name + ";"; compared without building the reference text.
    if (AReference.size() == Name.size() + 2 && AReference.front() == '&' &&
        AReference.back() == ';' && AReference.compare(1, Name.size(), Name) == 0)
      return Node->Value();
  }
  // No match and a matching entity with an empty value both give empty text.
  return Utf8String();
}

}  // namespace

Utf8String xmlLookupEntityValue(const Utf8String& AReference, const TNodeList& Entities) {
  return LookupEntityValue(AReference, Entities);
}

Utf8String xmlLookupEntityValue(const Utf8String& AReference, const TNodeRefList& Entities) {
  return LookupEntityValue(AReference, Entities);
}

Utf8String xmlReplaceReferences(const Utf8String& S, bool& NonStandard, const TNodeList& Entities) {
  return xmlReplaceReferences(S, NonStandard, [&Entities](const Utf8String& AReference) {
    return xmlLookupEntityValue(AReference, Entities);
  });
}

Utf8String xmlReplaceReferences(const Utf8String& S, bool& NonStandard,
                                const TNodeRefList& Entities) {
  return xmlReplaceReferences(S, NonStandard, [&Entities](const Utf8String& AReference) {
    return xmlLookupEntityValue(AReference, Entities);
  });
}

}  // namespace xml
