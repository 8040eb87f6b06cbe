/*
 * Hands out the single shared defaults object, created on first call.
 */
#include "xml/document/Settings.h"

namespace xml {

TXmlDocumentDefaults& xmlDocumentDefaults() {
  static TXmlDocumentDefaults Defaults;
  return Defaults;
}

}  // namespace xml
