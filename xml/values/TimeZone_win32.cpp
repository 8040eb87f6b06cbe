// The local time zone as the system's time-zone settings give it.
#include <windows.h>

#include "xml/values/ValueText.h"

namespace xml {

int32_t xmlGetTimeZoneBias() {
  TIME_ZONE_INFORMATION Info;
  switch (GetTimeZoneInformation(&Info)) {
    case TIME_ZONE_ID_STANDARD:
      return Info.Bias + Info.StandardBias;
    case TIME_ZONE_ID_DAYLIGHT:
      return Info.Bias + Info.DaylightBias;
    case TIME_ZONE_ID_UNKNOWN:  // a zone without daylight saving
      return Info.Bias;
    default:  // the query failed
      return 0;
  }
}

}  // namespace xml
