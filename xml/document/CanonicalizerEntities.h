#pragma once
// The entities a canonicalization expands: the internal general entities the document type
// declares, each with its replacement text, and the reading of text as element content.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "xml/base/Types.h"

namespace xml {

class TElement;
class TXmlDocument;

namespace detail {

// Reads AMarkup as element content into a new container of ADoc (no name, no parent): its
// children are the nodes read, its value index the first text among them, as for an element
// read from a document. Complete tells whether the reading ended with the text, and not at an
// end tag inside it. The nodes fire ADoc's events as they are read.
std::unique_ptr<TElement> ReadContent(TXmlDocument& ADoc, const Utf8String& AMarkup,
                                      bool& Complete);

class TCanonicalEntities {
 public:
  // An entity with its replacement text: the text of its literal as the markup wrote it
  // (references in it are left for the reading of the text).
  struct TEntity {
    Utf8String Text;
    bool Checked = false;
    Utf8String Fault;
  };

  // Collects the entities of ADoc's document type. Of each name the first declaration counts; a
  // parameter entity, an external one and one without a literal have no replacement text, and
  // their references stay.
  explicit TCanonicalEntities(const TXmlDocument& ADoc);
  ~TCanonicalEntities();

  // The entity "&AName;" refers to; null when none has a replacement text. The five predefined
  // names are never replaced.
  TEntity* Find(std::string_view AName);
  // Why the replacement text of AEntity does not read as element content on its own (it must,
  // as in every conforming document); empty when it does. Read once per entity, in a document
  // of its own, so that a text that fails is reported once, by its entity, and not in the
  // document.
  const Utf8String& FaultOf(TEntity& AEntity);

 private:
  std::unordered_map<std::string, TEntity> FByName;
  std::unique_ptr<TXmlDocument> FChecker;  // where the texts are read on their own
  Utf8String FCheckerMessage;              // its first warning or failure
};

}  // namespace detail
}  // namespace xml
