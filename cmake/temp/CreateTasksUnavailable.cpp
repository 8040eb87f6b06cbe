// TEMPORARY stand-in for /create while the XML document library is not in this build
// (QV_TEMP_WITHOUT_CREATE). It fails loudly so that nobody mistakes it for the real work.
#include "driver/Driver.h"

namespace taskhelper {

void TDriver::CreateTasks() {
  throw xml::Exception("/create is not part of this build");
}

}  // namespace taskhelper
