#pragma once
// TXmlCanonicalizer: brings a loaded document into a simpler shape in place. It drops the XML
// declaration at the front and replaces element text that refers to entities declared in the
// document type by what those references stand for, read as markup. Nothing else changes:
// attributes keep their order, namespaces and white space are left alone. The work takes time in
// proportion to the document and what its entities add to it.
#include <cstdint>

#include "xml/debug/Debug.h"

namespace xml {

class TXmlDocument;

class TXmlCanonicalizer : public TDebugComponent {
 public:
  using TDebugComponent::TDebugComponent;
  const char* ClassName() const override { return "TXmlCanonicalizer"; }

  // Entities that refer to themselves through markup, or that multiply one another, would grow
  // the document without end. The work stops, with a message at wsFail, before text is expanded
  // that lies more than cMaxExpansionDepth expansions deep, or that would take the entity text
  // inserted over the whole run past cMaxExpansionBytes.
  static constexpr int32_t cMaxExpansionDepth = 32;
  static constexpr int64_t cMaxExpansionBytes = int64_t{16} << 20;

  // Runs over AXml once:
  // - a declaration at position 0 is deleted;
  // - every element text with a reference to an entity of the document type is replaced, in
  //   its place, by the nodes read from it as element content once each such reference is
  //   replaced by the text of the entity's literal; other references (characters, the
  //   predefined ones, names nothing declares) stay as they stand. What is read is expanded in
  //   turn, in document order;
  // - the counts of nodes, character data and character data with references other than the
  //   predefined ones are reported at wsInfo, then "C14N created" (not after a stop).
  // An entity whose text does not read as element content on its own stops the work at wsFail,
  // as the limits do; the texts replaced before a stop stay replaced. Errors raised by event
  // handlers while a text is read reach the caller, with the same result; a handler may not
  // take out of the tree a node the run is working in.
  void Canonicalize(TXmlDocument& AXml);
};

}  // namespace xml
