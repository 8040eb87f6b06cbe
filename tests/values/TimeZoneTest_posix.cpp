// The local bias as the C library's zone rules give it, under fixed TZ settings rather than
// whatever zone the machine is in.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ExpectError.h"
#include "tests/support/ScopedZone.h"
#include "xml/debug/Errors.h"
#include "xml/values/ValueText.h"

namespace xml {
namespace {

using test::TScopedZone;

// POSIX zone strings give the offset west of UTC; none of them needs the zone database.
const struct {
  const char* Zone;
  int32_t Bias;
  const char* Offset;
} cZones[] = {
    {"UTC0", 0, "+00:00"},
    {"CET-1", -60, "+01:00"},
    {"EST5", 300, "-05:00"},
    {"<+0530>-5:30", -330, "+05:30"},
    {"<-0930>9:30", 570, "-09:30"},
    // Daylight saving from the first moment of the year to past its end: in effect whenever
    // the test runs, so the daylight offset is the one that counts.
    {"EST5EDT,0/0,J365/25", 240, "-04:00"},
};

TEST(TimeZoneBias, FollowsTheZoneInEffect) {
  for (const auto& Z : cZones) {
    TScopedZone Zone(Z.Zone);
    EXPECT_EQ(xmlGetTimeZoneBias(), Z.Bias) << Z.Zone;
  }
}

TEST(TimeZoneBias, LabelsWrittenTimesWithTheLocalOffset) {
  const TDateTime Value =
      xmlComposeDateTime(xmlEncodeDate(2010, 1, 2), xmlEncodeTime(3, 4, 5, 678));
  for (const auto& Z : cZones) {
    TScopedZone Zone(Z.Zone);
    EXPECT_EQ(xmlDateTimeToString(true, true, 0, true, Value),
              std::string("2010-01-02T03:04:05") + Z.Offset)
        << Z.Zone;
    EXPECT_EQ(xmlDateTimeToString(false, true, 3, true, Value),
              std::string("03:04:05.678") + Z.Offset)
        << Z.Zone;
    EXPECT_EQ(xmlDateTimeToString(true, true, 3, false, Value), "2010-01-02T03:04:05.678Z");
  }
}

TEST(TimeZoneBias, ReadTimesMoveToLocalTimeOnlyWhenAsked) {
  TScopedZone Zone("EST5");  // local time is UTC - 5 h
  const auto Read = [](const char* AText, bool UseLocalBias) {
    return xmlDateTimeToString(true, true, 3, false, xmlDateTimeFromString(AText, UseLocalBias));
  };
  const struct {
    const char* Text;
    bool UseLocalBias;
    const char* Local;
  } Cases[] = {
      // A stated offset takes the value to UTC, the machine's bias then to local time.
      {"2010-01-02T03:04:05.678+01:00", true, "2010-01-01T21:04:05.678Z"},
      {"2010-01-02T03:04:05.678-05:00", true, "2010-01-02T03:04:05.678Z"},
      {"2010-01-02T03:04:05+01:00", true, "2010-01-01T21:04:05.000Z"},
      {"2010-01-02T03:04:05.6+01:00", true, "2010-01-01T21:04:05.600Z"},
      {"2010-01-02T03:04:05,678+01:00", true, "2010-01-01T21:04:05.678Z"},
      // "Z" and no zone at all count as UTC.
      {"2010-01-02T03:04:05.678Z", true, "2010-01-01T22:04:05.678Z"},
      {"2010-01-02", true, "2010-01-01T19:00:00.000Z"},
      {"1899-12-30T02:00:00.000Z", true, "1899-12-29T21:00:00.000Z"},
      {"2010-01-02T03:04:05.678+01:00", false, "2010-01-02T03:04:05.678Z"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Read(C.Text, C.UseLocalBias), C.Local) << C.Text;

  // A sign that does not start "hh:mm" is malformed, but only matters when the zone is read.
  for (const char* Text :
       {"2010-01-02T03:04:05.678+1:00", "2010-01-02T03:04:05+01", "2010-01-02T03:04:05-0x:00"}) {
    EXPECT_THROW(xmlDateTimeFromString(Text, true), EConvertError) << Text;
    EXPECT_EQ(xmlDateTimeFromStringDefault(Text, true, 3.25), 3.25) << Text;
    EXPECT_NO_THROW(xmlDateTimeFromString(Text, false)) << Text;
  }
}

TEST(TimeZoneBias, ReadTimesMovedOutOfTheCalendarAreRefused) {
  const struct {
    const char* Zone;
    const char* Text;
  } Cases[] = {
      {"EST5", "0001-01-01T00:00:00Z"},
      {"EST5", "0001-01-01T04:59:59.999Z"},
      {"CET-1", "9999-12-31T23:00:00Z"},
      {"UTC0", "0001-01-01T00:30:00+01:00"},  // by the stated offset alone
  };
  for (const auto& C : Cases) {
    TScopedZone Zone(C.Zone);
    EXPECT_TRUE(test::RaisesError([&] { xmlDateTimeFromString(C.Text, true); }, "EConvertError",
                                  std::string("'") + C.Text + "' is not a valid date-time"))
        << C.Text;
    EXPECT_EQ(xmlDateTimeFromStringDefault(C.Text, true, 3.25), 3.25) << C.Text;
    EXPECT_NO_THROW(xmlDateTimeFromString(C.Text, false)) << C.Text;
  }
  // The first and last moments that stay inside.
  TScopedZone Zone("EST5");
  EXPECT_NO_THROW(xmlDateTimeFromString("0001-01-01T05:00:00Z", true));
  EXPECT_NO_THROW(xmlDateTimeFromString("9999-12-31T23:59:59.999Z", true));
}

}  // namespace
}  // namespace xml
