// The ANSI code page the system runs with.
#include <windows.h>

#include "xml/encoding/Encodings.h"

namespace xml {

int32_t xmlSystemCodepage() {
  return static_cast<int32_t>(GetACP());
}

}  // namespace xml
