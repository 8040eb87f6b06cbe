// Date-times as text: "yyyy-mm-ddThh:nn:ss.fff" and a zone, read back at fixed positions.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "xml/debug/Errors.h"
#include "xml/values/ValueText.h"

namespace xml {

namespace {

// AValue (not negative) in decimal, with leading zeros up to AWidth digits.
Utf8String Padded(int32_t AValue, size_t AWidth) {
  Utf8String Digits = std::to_string(AValue);
  if (Digits.size() < AWidth) Digits.insert(0, AWidth - Digits.size(), '0');
  return Digits;
}

Utf8String ZoneText(bool UseLocalBias) {
  if (!UseLocalBias) return "Z";
  const int32_t Bias = xmlGetTimeZoneBias();
  const int32_t Minutes = std::abs(Bias);
  return Utf8String(cSignStrings[Bias > 0 ? 1 : 0]) + Padded(Minutes / 60, 2) + ":" +
         Padded(Minutes % 60, 2);
}

[[noreturn]] void RaiseMalformed(std::string_view S) {
  throw EConvertError("'" + std::string(S) + "' is not a valid date-time");
}

bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}

// The decimal number at 1-based APosition, ALength characters long or as many as S still has;
// none when that is empty or holds anything but digits.
std::optional<int32_t> NumberAt(std::string_view S, size_t APosition, size_t ALength) {
  if (APosition > S.size()) return std::nullopt;
  const std::string_view Field = S.substr(APosition - 1, ALength);
  if (Field.empty()) return std::nullopt;
  int32_t Result = 0;
  for (const char C : Field) {
    if (!IsDigit(C)) return std::nullopt;
    Result = Result * 10 + (C - '0');
  }
  return Result;
}

int32_t RequiredNumberAt(std::string_view S, size_t APosition, size_t ALength) {
  const std::optional<int32_t> Result = NumberAt(S, APosition, ALength);
  if (!Result) RaiseMalformed(S);
  return *Result;
}

// Where the zone begins (0-based), and the milliseconds: the digits after a "." (or the ","
// that ISO 8601 allows as well) at position 20, of which the first three count (".6" is 600 ms).
size_t ReadFraction(std::string_view S, int32_t& AMilliseconds) {
  AMilliseconds = 0;
  size_t I = 19;
  if (I >= S.size() || (S[I] != '.' && S[I] != ',')) return I;
  int32_t Scale = 100;
  for (++I; I < S.size() && IsDigit(S[I]); ++I) {
    AMilliseconds += (S[I] - '0') * Scale;
    Scale /= 10;
  }
  return I;
}

// The stated offset in minutes to add to get UTC: -60 for "+01:00", 300 for "-05:00", 0 for
// "Z" or no zone at all. A sign that is not followed by "hh:mm" is malformed.
int32_t ReadOffset(std::string_view S, size_t AZoneStart) {
  if (AZoneStart >= S.size() || (S[AZoneStart] != '+' && S[AZoneStart] != '-')) return 0;
  const size_t Sign = AZoneStart + 1;  // 1-based, as the positions of the numbers
  if (S.size() < Sign + 5) RaiseMalformed(S);
  const int32_t Minutes = RequiredNumberAt(S, Sign + 1, 2) * 60 + RequiredNumberAt(S, Sign + 4, 2);
  return S[AZoneStart] == '+' ? -Minutes : Minutes;
}

}  // namespace

Utf8String xmlDateTimeToString(bool ADate, bool ATime, int32_t SplitSecondDigits, bool UseLocalBias,
                               TDateTime Value) {
  if (!ADate && !ATime) return {};
  const TDateTimeParts Parts = xmlDecodeDateTime(Value);
  Utf8String Result;
  if (ADate) {
    Result = Padded(Parts.Year, 4) + "-" + Padded(Parts.Month, 2) + "-" + Padded(Parts.Day, 2);
    if (ATime) Result += 'T';
  }
  if (ATime) {
    Result += Padded(Parts.Hour, 2) + ":" + Padded(Parts.Minute, 2) + ":" + Padded(Parts.Second, 2);
    if (SplitSecondDigits > 0) {
      // Cut, not rounded: 678 ms with two digits is ".67".
      const Utf8String Fraction = Padded(Parts.Millisecond, 3);
      Result += '.';
      Result += Fraction.substr(0, static_cast<size_t>(std::min(SplitSecondDigits, 3)));
    }
    Result += ZoneText(UseLocalBias);
  }
  return Result;
}

TDateTime xmlDateTimeFromString(std::string_view S, bool UseLocalBias) {
  const int32_t Year = RequiredNumberAt(S, 1, 4);
  const int32_t Month = RequiredNumberAt(S, 6, 2);
  const int32_t Day = RequiredNumberAt(S, 9, 2);
  int32_t Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  size_t ZoneStart = S.size();
  if (S.size() > 16) {
    Hour = RequiredNumberAt(S, 12, 2);
    Minute = RequiredNumberAt(S, 15, 2);
    Second = NumberAt(S, 18, 2).value_or(0);
    ZoneStart = ReadFraction(S, Millisecond);
  }
  TDateTime Date = 0, Time = 0;
  if (!xmlTryEncodeDate(Year, Month, Day, Date) ||
      !xmlTryEncodeTime(Hour, Minute, Second, Millisecond, Time))
    RaiseMalformed(S);
  TDateTime Result = xmlComposeDateTime(Date, Time);
  if (UseLocalBias) {
    // To UTC by the stated offset, then to local time.
    Result = xmlIncMinutes(Result, ReadOffset(S, ZoneStart));
    Result = xmlIncMinutes(Result, -xmlGetTimeZoneBias());
    // The move may leave the years 1 to 9999: "0001-01-01T00:00:00Z" west of UTC.
    TDateTimeParts Parts;
    if (!xmlTryDecodeDateTime(Result, Parts)) RaiseMalformed(S);
  }
  return Result;
}

TDateTime xmlDateTimeFromStringDefault(std::string_view S, bool UseLocalBias, TDateTime ADefault) {
  try {
    return xmlDateTimeFromString(S, UseLocalBias);
  } catch (const Exception&) {
    return ADefault;
  }
}

}  // namespace xml
