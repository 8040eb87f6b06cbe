#pragma once
// TXmlCanonicalizer: brings a loaded document into a simpler shape in place. It drops the XML
// declaration at the front and replaces element text that refers to entities declared in the
// document type by what those references stand for, read as markup. Nothing else changes:
// attributes keep their order, namespaces and white space are left alone.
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
  // - in document order, every element text with a reference to an entity of the document type
  //   is replaced by the nodes read from its resolved text (see ResolvedText in the source);
  //   they are appended to the parent as ParseSubstituteContentFromNode does, and the walk goes
  //   on after the first of them;
  // - the counts of nodes, character data and character data with references other than the
  //   predefined ones are reported at wsInfo, then "C14N created" (not after a stop).
  // Errors raised while a text is read as markup reach the caller; the changes made before stay.
  void Canonicalize(TXmlDocument& AXml);
};

}  // namespace xml
