#pragma once
// Date-times as a day count: the integer part counts days since 30 December 1899, the fraction
// is the time of day. Before that day the integer part is negative while the fraction still
// counts forward from midnight: -1.25 is 29 December 1899, 06:00. The range is the years 1 to
// 9999; the resolution of the parts is one millisecond.
#include <cstdint>

namespace xml {

using TDateTime = double;

struct TDateTimeParts {
  int32_t Year = 0, Month = 0, Day = 0;
  int32_t Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The day count of a date; false for a year outside 1 to 9999 or a month or day that does not
// exist.
bool xmlTryEncodeDate(int32_t AYear, int32_t AMonth, int32_t ADay, TDateTime& ADate);
// The fraction of a day; false for parts outside 0-23, 0-59, 0-59, 0-999.
bool xmlTryEncodeTime(int32_t AHour, int32_t AMinute, int32_t ASecond, int32_t AMillisecond,
                      TDateTime& ATime);
// As above, raising EConvertError where those give false.
TDateTime xmlEncodeDate(int32_t AYear, int32_t AMonth, int32_t ADay);
TDateTime xmlEncodeTime(int32_t AHour, int32_t AMinute, int32_t ASecond, int32_t AMillisecond);

// A date (whole days) joined with a time of day (a fraction): their sum from 30 December 1899
// on, the date less the time before it, so that the time always counts from midnight.
TDateTime xmlComposeDateTime(TDateTime ADate, TDateTime ATime);

// The parts of a date-time, rounded to the nearest millisecond (which may carry into the next
// day). False for a value outside the years 1 to 9999, or one that is not a number.
bool xmlTryDecodeDateTime(TDateTime AValue, TDateTimeParts& AParts);
// As above, raising EConvertError where that gives false.
TDateTimeParts xmlDecodeDateTime(TDateTime AValue);

// AValue moved by AMinutes (either way) along the time line, across 30 December 1899 as well.
TDateTime xmlIncMinutes(TDateTime AValue, int32_t AMinutes);

}  // namespace xml
