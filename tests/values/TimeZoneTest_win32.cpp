// On Windows the zone is the system's and cannot be set for one test: the bias is checked
// against the system's own conversion of the current time to local time.
#include <windows.h>

#include <gtest/gtest.h>

#include "xml/values/ValueText.h"

namespace xml {
namespace {

int64_t Ticks(const FILETIME& ATime) {
  return static_cast<int64_t>((static_cast<uint64_t>(ATime.dwHighDateTime) << 32) |
                              ATime.dwLowDateTime);
}

TEST(TimeZoneBias, AgreesWithTheSystemsLocalTime) {
  FILETIME Utc, Local;
  GetSystemTimeAsFileTime(&Utc);
  ASSERT_TRUE(FileTimeToLocalFileTime(&Utc, &Local));
  const int64_t TicksPerMinute = 60 * 10000000LL;
  EXPECT_EQ(xmlGetTimeZoneBias(), (Ticks(Utc) - Ticks(Local)) / TicksPerMinute);
}

}  // namespace
}  // namespace xml
