/*
 * Gives the one default settings record, created on first use and shared by every caller.
 */
#include "xml/model/Settings.h"

namespace xml {

TXmlSettings& xmlDocumentDefaults() {
  static TXmlSettings Defaults;
  return Defaults;
}

}  // namespace xml
