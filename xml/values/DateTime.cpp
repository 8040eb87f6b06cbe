// Day counts from and to calendar dates, on the proleptic Gregorian calendar.
#include "xml/values/DateTime.h"

#include <cmath>
#include <string>

#include "xml/debug/Errors.h"

namespace xml {

namespace {

constexpr int64_t cMSecsPerDay = 24 * 60 * 60 * 1000;
// Days from 30 December 1899 to 1 January 1970, the origin of the civil-date arithmetic below.
constexpr int64_t cUnixEpochDay = 25569;
// 1 January 0001 and 31 December 9999 as day counts.
constexpr int64_t cFirstDay = -693593;
constexpr int64_t cLastDay = 2958465;

bool IsLeapYear(int32_t AYear) {
  return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0);
}

int32_t DaysInMonth(int32_t AYear, int32_t AMonth) {
  static constexpr int32_t cDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return AMonth == 2 && IsLeapYear(AYear) ? 29 : cDays[AMonth - 1];
}

// Days since 1 January 1970 of a valid date, and back, in 400-year eras of 146097 days each
// counted from 1 March, so that the leap day ends a year.
int64_t DaysFromCivil(int64_t Y, int64_t M, int64_t D) {
  Y -= M <= 2;
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const int64_t YearOfEra = Y - Era * 400;
  const int64_t DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + DayOfEra - 719468;
}

void CivilFromDays(int64_t Z, TDateTimeParts& AParts) {
  Z += 719468;
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const int64_t DayOfEra = Z - Era * 146097;
  const int64_t YearOfEra =
      (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const int64_t MP = (5 * DayOfYear + 2) / 153;
  const int64_t Month = MP < 10 ? MP + 3 : MP - 9;
  AParts.Day = static_cast<int32_t>(DayOfYear - (153 * MP + 2) / 5 + 1);
  AParts.Month = static_cast<int32_t>(Month);
  AParts.Year = static_cast<int32_t>(YearOfEra + Era * 400 + (Month <= 2));
}

// A day count on a plain time line: before 30 December 1899 the fraction of a date-time counts
// forward from midnight while its integer part is negative, so -1.25 lies at -0.75.
double ToTimeLine(TDateTime AValue) {
  if (AValue >= 0) return AValue;
  const double Days = std::trunc(AValue);
  return Days + (Days - AValue);
}

TDateTime FromTimeLine(double APoint) {
  if (APoint >= 0) return APoint;
  const double Days = std::floor(APoint);
  return Days - (APoint - Days);
}

}  // namespace

bool xmlTryEncodeDate(int32_t AYear, int32_t AMonth, int32_t ADay, TDateTime& ADate) {
  if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
      ADay > DaysInMonth(AYear, AMonth))
    return false;
  ADate = static_cast<double>(DaysFromCivil(AYear, AMonth, ADay) + cUnixEpochDay);
  return true;
}

bool xmlTryEncodeTime(int32_t AHour, int32_t AMinute, int32_t ASecond, int32_t AMillisecond,
                      TDateTime& ATime) {
  if (AHour < 0 || AHour > 23 || AMinute < 0 || AMinute > 59 || ASecond < 0 || ASecond > 59 ||
      AMillisecond < 0 || AMillisecond > 999)
    return false;
  const int64_t MSecs = ((AHour * 60 + AMinute) * 60 + ASecond) * 1000 + AMillisecond;
  ATime = static_cast<double>(MSecs) / cMSecsPerDay;
  return true;
}

TDateTime xmlEncodeDate(int32_t AYear, int32_t AMonth, int32_t ADay) {
  TDateTime Result = 0;
  if (!xmlTryEncodeDate(AYear, AMonth, ADay, Result))
    throw EConvertError("invalid date " + std::to_string(AYear) + "-" + std::to_string(AMonth) +
                        "-" + std::to_string(ADay));
  return Result;
}

TDateTime xmlEncodeTime(int32_t AHour, int32_t AMinute, int32_t ASecond, int32_t AMillisecond) {
  TDateTime Result = 0;
  if (!xmlTryEncodeTime(AHour, AMinute, ASecond, AMillisecond, Result))
    throw EConvertError("invalid time " + std::to_string(AHour) + ":" + std::to_string(AMinute) +
                        ":" + std::to_string(ASecond) + "." + std::to_string(AMillisecond));
  return Result;
}

TDateTime xmlComposeDateTime(TDateTime ADate, TDateTime ATime) {
  return ADate < 0 ? ADate - ATime : ADate + ATime;
}

bool xmlTryDecodeDateTime(TDateTime AValue, TDateTimeParts& AParts) {
  const double Point = ToTimeLine(AValue);
  // Checked before any conversion to an integer: NaN and the infinities fail here too.
  if (!(Point >= static_cast<double>(cFirstDay) && Point < static_cast<double>(cLastDay + 1)))
    return false;
  double Day = std::floor(Point);
  int64_t MSecs = static_cast<int64_t>(std::nearbyint((Point - Day) * cMSecsPerDay));
  if (MSecs == cMSecsPerDay) {
    Day += 1;
    MSecs = 0;
    if (Day > static_cast<double>(cLastDay)) return false;
  }
  CivilFromDays(static_cast<int64_t>(Day) - cUnixEpochDay, AParts);
  AParts.Millisecond = static_cast<int32_t>(MSecs % 1000);
  AParts.Second = static_cast<int32_t>(MSecs / 1000 % 60);
  AParts.Minute = static_cast<int32_t>(MSecs / 60000 % 60);
  AParts.Hour = static_cast<int32_t>(MSecs / 3600000);
  return true;
}

TDateTimeParts xmlDecodeDateTime(TDateTime AValue) {
  TDateTimeParts Parts;
  if (!xmlTryDecodeDateTime(AValue, Parts))
    throw EConvertError("date-time value outside the years 1 to 9999");
  return Parts;
}

TDateTime xmlIncMinutes(TDateTime AValue, int32_t AMinutes) {
  return FromTimeLine(ToTimeLine(AValue) + AMinutes / 1440.0);
}

}  // namespace xml
