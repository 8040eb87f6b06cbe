// POSIX systems keep file names, terminals and text files in UTF-8: that is their code page.
#include "xml/encoding/Encodings.h"

namespace xml {

int32_t xmlSystemCodepage() {
  return cCodepageUtf8;
}

}  // namespace xml
