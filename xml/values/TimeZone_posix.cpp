// The local time zone from the C library's rules (the TZ variable, else the system's zone).
#include <ctime>

#include "xml/values/ValueText.h"

namespace xml {

int32_t xmlGetTimeZoneBias() {
  // localtime_r need not look at TZ again by itself; tzset makes a changed TZ count.
  tzset();
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  if (Now == static_cast<std::time_t>(-1) || localtime_r(&Now, &Local) == nullptr) return 0;
  // tm_gmtoff is the offset east of UTC in seconds, daylight saving included when in effect.
  return static_cast<int32_t>(-Local.tm_gmtoff / 60);
}

}  // namespace xml
