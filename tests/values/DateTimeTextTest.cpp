/*
 * Tests date-time values held as a double: whole days count from 30 December 1899 as day 0, and
 * the fraction is the time of day. The At helper builds values through xmlComposeDateTime.
 * PartsText turns decoded parts into one unpadded string, so each check compares a single line.
 * The tests cover encoding and refusing dates and times, decoding with millisecond rounding, and
 * moving across day 0 with negative values. They also cover writing fixed-width text with optional
 * fraction digits and reading it back by fixed positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/ExpectError.h"
#include "xml/values/DateTime.h"
#include "xml/values/ValueText.h"

namespace xml {
namespace {

// The date and time are composed, not added: before day 0 the whole days are negative while the
// time still counts forward, so 29 December 1899 at 06:00 is -1.25 rather than -0.75.
TDateTime At(int32_t Y, int32_t M, int32_t D, int32_t H = 0, int32_t N = 0, int32_t S = 0,
             int32_t MS = 0) {
  return xmlComposeDateTime(xmlEncodeDate(Y, M, D), xmlEncodeTime(H, N, S, MS));
}

// No zero padding is used, so midnight prints as "0:0:0.0" and the expected texts can be built
// from plain numbers.
std::string PartsText(const TDateTimeParts& P) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%d-%d-%d %d:%d:%d.%d", P.Year, P.Month, P.Day, P.Hour,
                P.Minute, P.Second, P.Millisecond);
  return Buffer;
}

// Day 2 is 1 January 1900, and 1 March 1900 is 61 (2 + 31 + 28). So 1900 is counted as a common
// year, which the refused 1900-2-29 below confirms.
TEST(DateTime, DaysCountFromTheLastDaysOf1899) {
  const struct {
    int32_t Year, Month, Day;
    double Days;
  } Cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 29, -1},  {1900, 1, 1, 2},    {1900, 3, 1, 61},
      {2000, 2, 29, 36585}, {2010, 1, 2, 40180}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(xmlEncodeDate(C.Year, C.Month, C.Day), C.Days) << C.Year << "-" << C.Month;
    const TDateTimeParts P = xmlDecodeDateTime(C.Days);
    EXPECT_EQ(PartsText(P), std::to_string(C.Year) + "-" + std::to_string(C.Month) + "-" +
                                std::to_string(C.Day) + " 0:0:0.0");
  }
}

// The Try forms return false and leave Value at 7. Year 0, year 10000, month 0 or 13, day 0 and
// days past the month's end are all refused.
TEST(DateTime, ImpossibleDatesAndTimesAreRefused) {
  const int32_t Dates[][3] = {{2001, 2, 29}, {1900, 2, 29}, {0, 1, 1},    {10000, 1, 1},
                              {2010, 13, 1}, {2010, 4, 31}, {2010, 1, 0}, {2010, 0, 1}};
  for (const auto& D : Dates) {
    TDateTime Value = 7;
    EXPECT_FALSE(xmlTryEncodeDate(D[0], D[1], D[2], Value)) << D[0] << "-" << D[1] << "-" << D[2];
    EXPECT_EQ(Value, 7);
  }
  EXPECT_TRUE(test::RaisesError([] { xmlEncodeDate(2010, 2, 30); }, "EConvertError",
                                "invalid date 2010-2-30"));
  // Each field must lie below its limit (24, 60, 60, 1000) and must not be negative.
  const int32_t Times[][4] = {
      {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
  for (const auto& T : Times) {
    TDateTime Value = 0;
    EXPECT_FALSE(xmlTryEncodeTime(T[0], T[1], T[2], T[3], Value)) << T[0] << ":" << T[1];
  }
}

TEST(DateTime, TimeOfDayCountsForwardFromMidnightAlsoBefore1900) {
  // 29 December 1899, 06:00 is -1.25: the whole days go back, the time goes forward.
  EXPECT_EQ(At(1899, 12, 29, 6), -1.25);
  EXPECT_EQ(PartsText(xmlDecodeDateTime(-1.25)), "1899-12-29 6:0:0.0");
  // -0.25 has no whole day, so it falls on day 0, and its fraction still reads as 06:00.
  EXPECT_EQ(PartsText(xmlDecodeDateTime(-0.25)), "1899-12-30 6:0:0.0");
  EXPECT_EQ(PartsText(xmlDecodeDateTime(At(1850, 6, 15, 23, 59, 59, 999))),
            "1850-6-15 23:59:59.999");
  // Moving across 30 December 1899 in both directions.
  EXPECT_EQ(PartsText(xmlDecodeDateTime(xmlIncMinutes(At(1899, 12, 30, 1), -120))),
            "1899-12-29 23:0:0.0");
  EXPECT_EQ(PartsText(xmlDecodeDateTime(xmlIncMinutes(At(1899, 12, 29, 23), 120))),
            "1899-12-30 1:0:0.0");
  EXPECT_EQ(PartsText(xmlDecodeDateTime(xmlIncMinutes(At(1899, 12, 28, 12), 24 * 60))),
            "1899-12-29 12:0:0.0");
}

// 86399999.6 ms is 0.4 ms short of a day. Rounding to whole milliseconds gives 86400000, which
// carries into 3 January. At the last day of 9999 the same carry leaves the calendar, so the Try
// form fails.
TEST(DateTime, MillisecondsRoundAndCarryIntoTheNextDay) {
  const double AlmostMidnight = At(2010, 1, 2) + 86399999.6 / 86400000;
  EXPECT_EQ(PartsText(xmlDecodeDateTime(AlmostMidnight)), "2010-1-3 0:0:0.0");
  EXPECT_EQ(PartsText(xmlDecodeDateTime(At(2010, 1, 2, 3, 4, 5, 678))), "2010-1-2 3:4:5.678");
  TDateTimeParts Parts;
  EXPECT_FALSE(xmlTryDecodeDateTime(At(9999, 12, 31) + 86399999.6 / 86400000, Parts));
}

// SplitDigits sets how many fraction digits follow the seconds. They are cut, capped at three, and
// none are written for zero or less. The year is always four digits, and "Z" appears only when a
// time is written.
TEST(DateTimeText, WritesDateTimeAndZoneAtFixedWidths) {
  const TDateTime Value = At(2010, 1, 2, 3, 4, 5, 678);
  const struct {
    bool Date, Time;
    int32_t SplitDigits;
    TDateTime Value;
    const char* Text;
  } Cases[] = {
      {true, true, 0, Value, "2010-01-02T03:04:05Z"},
      {true, true, 1, Value, "2010-01-02T03:04:05.6Z"},
      {true, true, 2, Value, "2010-01-02T03:04:05.67Z"},  // cut, not rounded
      {true, true, 3, Value, "2010-01-02T03:04:05.678Z"},
      {true, true, 4, Value, "2010-01-02T03:04:05.678Z"},
      {true, true, -1, Value, "2010-01-02T03:04:05Z"},
      {true, false, 3, Value, "2010-01-02"},
      {false, true, 0, Value, "03:04:05Z"},
      {false, false, 3, Value, ""},
      {true, true, 3, At(2010, 1, 2, 3, 4, 5, 7), "2010-01-02T03:04:05.007Z"},
      {true, true, 3, At(1, 1, 1), "0001-01-01T00:00:00.000Z"},
      {true, true, 0, At(9999, 12, 31, 23, 59, 59), "9999-12-31T23:59:59Z"},
      {true, true, 3, At(1899, 12, 29, 6, 30), "1899-12-29T06:30:00.000Z"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(xmlDateTimeToString(C.Date, C.Time, C.SplitDigits, false, C.Value), C.Text);
}

// One day past either end, NaN and infinity all raise the same error.
TEST(DateTimeText, ValuesOutsideTheCalendarAreNotWritten) {
  for (const double Value :
       {At(1, 1, 1) - 1, At(9999, 12, 31) + 1, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL})
    EXPECT_TRUE(test::RaisesError([&] { xmlDateTimeToString(true, true, 0, false, Value); },
                                  "EConvertError", "date-time value outside the years 1 to 9999"))
        << Value;
}

// Fields are read at fixed offsets, so separators are not checked. A time without seconds is read
// only when something follows the minutes; otherwise the value is midnight. A zone after the time
// is skipped, not applied. Fraction digits are scaled to milliseconds, so ".67" is 670, and digits
// past the third are dropped.
TEST(DateTimeText, ReadsFixedPositions) {
  const struct {
    const char* Text;
    TDateTime Value;
  } Cases[] = {
      {"2010-01-02", At(2010, 1, 2)},
      {"2010-01-02T03:04", At(2010, 1, 2)},  // too short for the time: midnight
      {"2010-01-02T03:04Z", At(2010, 1, 2, 3, 4)},
      {"2010-01-02T03:04:05Z", At(2010, 1, 2, 3, 4, 5)},
      {"2010-01-02T03:04:05", At(2010, 1, 2, 3, 4, 5)},
      {"2010-01-02T03:04:05.678Z", At(2010, 1, 2, 3, 4, 5, 678)},
      {"2010-01-02T03:04:05.678+01:00", At(2010, 1, 2, 3, 4, 5, 678)},  // zone not applied
      {"2010-01-02T03:04:05.6789Z", At(2010, 1, 2, 3, 4, 5, 678)},
      {"2010-01-02T03:04:05.67Z", At(2010, 1, 2, 3, 4, 5, 670)},
      {"2010-01-02T03:04:05.6", At(2010, 1, 2, 3, 4, 5, 600)},
      {"2010-01-02T03:04:05,678Z", At(2010, 1, 2, 3, 4, 5, 678)},  // the other decimal sign
      {"2010-01-02T03:04:5Z", At(2010, 1, 2, 3, 4)},     // seconds that are not two digits
      {"2010/01/02 03.04.05", At(2010, 1, 2, 3, 4, 5)},  // separators are not checked
      {"1899-12-29T06:30:00.000Z", At(1899, 12, 29, 6, 30)},
      {"0001-01-01", At(1, 1, 1)},
  };
  // The throwing and defaulting forms must agree on valid text, and -1 is never a result here.
  for (const auto& C : Cases) {
    EXPECT_EQ(xmlDateTimeFromString(C.Text, false), C.Value) << C.Text;
    EXPECT_EQ(xmlDateTimeFromStringDefault(C.Text, false, -1), C.Value) << C.Text;
  }
}

// A leading space shifts every field, and "+1" is not taken as a month.
TEST(DateTimeText, MalformedTextRaisesOrGivesTheDefault) {
  for (const char* Text : {"", "2010", "2010-01", "201x-01-02", "2010-13-02", "2010-02-30",
                           "0000-01-01", "2010-01-02T24:00:00Z", "2010-01-02T03:xx:05Z",
                           "2010-01-02T03:60:00Z", " 2010-01-02", "2010-+1-02"}) {
    std::string Message = "'";
    Message += Text;
    Message += "' is not a valid date-time";
    EXPECT_TRUE(
        test::RaisesError([&] { xmlDateTimeFromString(Text, false); }, "EConvertError", Message))
        << Text;
    // On any malformed text the given default comes back unchanged.
    EXPECT_EQ(xmlDateTimeFromStringDefault(Text, false, 12.5), 12.5) << Text;
  }
}

// Texts are compared rather than values, because the fraction digits are cut when written, so the
// value read back can differ from the value written by up to the dropped milliseconds.
TEST(DateTimeText, WrittenTextReadsBack) {
  for (const TDateTime Value : {At(2010, 1, 2, 3, 4, 5, 678), At(1, 1, 1), At(1850, 6, 15, 12, 30),
                                At(9999, 12, 31, 23, 59, 59, 999), At(2024, 2, 29, 0, 0, 0, 1)}) {
    for (const int32_t Digits : {0, 1, 2, 3}) {
      const Utf8String Text = xmlDateTimeToString(true, true, Digits, false, Value);
      EXPECT_EQ(xmlDateTimeToString(true, true, Digits, false, xmlDateTimeFromString(Text, false)),
                Text);
    }
  }
}

}  // namespace
}  // namespace xml
