// Booleans, integers and floating-point numbers as text, and back.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

#include "xml/debug/Errors.h"
#include "xml/values/ExtendedMultiply.h"
#include "xml/values/ValueText.h"

namespace xml {

namespace {

// Nearest integer, ties to even, whatever rounding mode the floating-point unit is set to.
int64_t RoundHalfEven(double AValue) {
  const double Floor = std::floor(AValue);
  const double Fraction = AValue - Floor;  // exact for the magnitudes used here
  int64_t Result = static_cast<int64_t>(Floor);
  if (Fraction > 0.5 || (Fraction == 0.5 && (Result & 1) != 0)) ++Result;
  return Result;
}

bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}

// The largest double, 1.7976931348623157E308: its first nine digits, and how many digits it has
// before the decimal point.
constexpr int64_t cLargestDoubleNineDigits = 179769313;
constexpr int32_t cLargestDoubleDigitsBeforePoint = 309;

bool IsControlChar(char C) {
  return cControlChars.find(C) != std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view S, std::string_view AUpper) {
  if (S.size() != AUpper.size()) return false;
  for (size_t I = 0; I < S.size(); ++I) {
    const char C = S[I] >= 'a' && S[I] <= 'z' ? static_cast<char>(S[I] - 'a' + 'A') : S[I];
    if (C != AUpper[I]) return false;
  }
  return true;
}

// S reduced to what std::from_chars reads (digits, ".", "e", a sign after the "e"), or empty
// when S is not a decimal number: digits with at most one separator, at least one digit, then
// an optional exponent with at least one digit.
std::string NormalizeDecimal(std::string_view S, char ASeparator) {
  std::string Result;
  Result.reserve(S.size());
  size_t I = 0;
  size_t Digits = 0;
  bool SeenSeparator = false;
  for (; I < S.size(); ++I) {
    if (IsDigit(S[I])) {
      ++Digits;
      Result += S[I];
    } else if (S[I] == ASeparator && !SeenSeparator) {
      SeenSeparator = true;
      Result += '.';
    } else {
      break;
    }
  }
  if (Digits == 0) return {};
  if (I == S.size()) return Result;
  if (S[I] != 'e' && S[I] != 'E') return {};
  Result += 'e';
  ++I;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Result += S[I++];
  if (I == S.size()) return {};
  for (; I < S.size(); ++I) {
    if (!IsDigit(S[I])) return {};
    Result += S[I];
  }
  return Result;
}

// The value of C as a digit of ABase (10 or 16), or -1.
int32_t DigitValue(char C, uint32_t ABase) {
  if (IsDigit(C)) return C - '0';
  if (ABase == 16) {
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  }
  return -1;
}

// The two's-complement bits of an integer text for a type ABits bits wide (32 or 64), or none.
std::optional<uint64_t> ParseInteger(std::string_view S, int32_t ABits) {
  size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  uint32_t Base = 10;
  if (I < S.size() && (S[I] == '$' || S[I] == 'x' || S[I] == 'X')) {
    Base = 16;
    ++I;
  } else if (S.substr(I, 2) == "0x" || S.substr(I, 2) == "0X") {
    Base = 16;
    I += 2;
  }
  if (I == S.size()) return std::nullopt;
  const uint64_t TypeBits = ABits == 64 ? ~uint64_t{0} : (uint64_t{1} << ABits) - 1;
  // Hexadecimal digits may fill every bit ("$FFFFFFFF" is -1); a magnitude after a minus sign,
  // and any decimal one, goes up to the largest value of the type, or one more when negative.
  const uint64_t Limit = Base == 16 && !Negative ? TypeBits : (TypeBits >> 1) + (Negative ? 1 : 0);
  uint64_t Magnitude = 0;
  for (; I < S.size(); ++I) {
    const int32_t Digit = DigitValue(S[I], Base);
    if (Digit < 0 || Magnitude > (Limit - static_cast<uint64_t>(Digit)) / Base) return std::nullopt;
    Magnitude = Magnitude * Base + static_cast<uint64_t>(Digit);
  }
  return (Negative ? 0 - Magnitude : Magnitude) & TypeBits;
}

[[noreturn]] void RaiseNotConvertible(std::string_view S, const char* AKind) {
  throw EConvertError("'" + std::string(S) + "' is not a valid " + AKind + " value");
}

Utf8String HexText(uint64_t ABits, int32_t ADigits) {
  char Buffer[16];
  const auto [End, Error] = std::to_chars(std::begin(Buffer), std::end(Buffer), ABits, 16);
  Utf8String Digits(Buffer, End);
  for (char& C : Digits)
    if (C >= 'a' && C <= 'f') C = static_cast<char>(C - 'a' + 'A');
  const auto Width = static_cast<size_t>(std::max(ADigits, 0));
  if (Digits.size() < Width) Digits.insert(0, Width - Digits.size(), '0');
  return "$" + Digits;
}

}  // namespace

bool xmlTryStrToInt(std::string_view S, int32_t& AValue) {
  const std::optional<uint64_t> Bits = ParseInteger(S, 32);
  if (!Bits) return false;
  AValue = static_cast<int32_t>(static_cast<uint32_t>(*Bits));
  return true;
}

bool xmlTryStrToInt64(std::string_view S, int64_t& AValue) {
  const std::optional<uint64_t> Bits = ParseInteger(S, 64);
  if (!Bits) return false;
  AValue = static_cast<int64_t>(*Bits);
  return true;
}

int32_t xmlStrToInt(std::string_view S) {
  int32_t Result = 0;
  if (!xmlTryStrToInt(S, Result)) RaiseNotConvertible(S, "integer");
  return Result;
}

int64_t xmlStrToInt64(std::string_view S) {
  int64_t Result = 0;
  if (!xmlTryStrToInt64(S, Result)) RaiseNotConvertible(S, "integer");
  return Result;
}

bool xmlTryStrToBool(std::string_view S, bool& AValue) {
  int64_t Integer = 0;
  double Number = 0;
  if (xmlTryStrToInt64(S, Integer)) {
    AValue = Integer != 0;
  } else if (xmlTryStrToFloat(S, Number)) {
    AValue = Number != 0;
  } else if (EqualsIgnoringCase(S, "TRUE")) {
    AValue = true;
  } else if (EqualsIgnoringCase(S, "FALSE")) {
    AValue = false;
  } else {
    return false;
  }
  return true;
}

bool xmlStrToBool(std::string_view S) {
  bool Result = false;
  if (!xmlTryStrToBool(S, Result)) RaiseNotConvertible(S, "boolean");
  return Result;
}

Utf8String xmlIntToHex(int32_t AValue, int32_t ADigits) {
  return HexText(static_cast<uint32_t>(AValue), ADigits);
}

Utf8String xmlInt64ToHex(int64_t AValue, int32_t ADigits) {
  return HexText(static_cast<uint64_t>(AValue), ADigits);
}

Utf8String xmlBoolToString(bool AValue) {
  return Utf8String(cBoolStrings[AValue ? 1 : 0]);
}

Utf8String xmlIntToString(int32_t AValue) {
  return std::to_string(AValue);
}

Utf8String xmlInt64ToString(int64_t AValue) {
  return std::to_string(AValue);
}

Utf8String xmlFloatToString(double Value, int32_t SignificantDigits, bool AllowScientific) {
  if (SignificantDigits < 1 || SignificantDigits > 9)
    throw Exception("significant digits out of range");
  // No digits stand for these; the scaling below would never end on an infinity.
  if (std::isnan(Value)) return "NaN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  if (Value == 0) return "0";

  Utf8String Result;
  if (Value < 0) {
    Result = "-";
    Value = -Value;
  }
  // Scale into [10^(digits-1), 10^digits); E counts the digits before the decimal point.
  const int64_t Limit = cPowersOfTen[SignificantDigits];
  int32_t E = SignificantDigits;
  while (static_cast<double>(Limit / 10) > Value) {
    Value = xmlMultiplyExtended(Value, cExtendedTen);
    --E;
  }
  while (static_cast<double>(Limit) <= Value) {
    Value = xmlMultiplyExtended(Value, cExtendedOneTenth);
    ++E;
  }

  int64_t N = RoundHalfEven(Value);
  if (N == Limit) {
    N /= 10;
    ++E;
  }
  // Rounded up near the top of the range, the text would name a number beyond the largest
  // double, which reads as no number at all: the largest one of these digits below it is
  // written instead.
  if (E == cLargestDoubleDigitsBeforePoint) {
    int64_t Largest = cLargestDoubleNineDigits;
    for (int32_t Digits = 9; Digits > SignificantDigits; --Digits) Largest /= 10;
    N = std::min(N, Largest);
  }
  // Trailing zeros after the point go; zeros before it stay.
  int32_t D = SignificantDigits;
  while (N % 10 == 0 && D > E) {
    N /= 10;
    --D;
  }
  int32_t Exponent = 0;
  if (AllowScientific && (E < -1 || E > D + 2)) {
    Exponent = E - 1;
    E = 1;
  }

  // Zeros fill up to the point, or from the point to the first digit.
  Utf8String Digits = std::to_string(N);
  if (D < E) {
    Digits.append(static_cast<size_t>(E - D), '0');
    D = E;
  }
  if (E < 0) {
    Digits.insert(0, static_cast<size_t>(-E), '0');
    E = 0;
  }
  if (E == 0) {
    Digits.insert(0, 1, '.');
  } else if (D > E) {
    Digits.insert(static_cast<size_t>(E), 1, '.');
  }
  Result += Digits;
  // Two appends: "E" + std::to_string(...) makes GCC 12 at -O3 report a memcpy overlap that
  // cannot happen, and the bench build stops on it.
  if (Exponent != 0) {
    Result += 'E';
    Result += std::to_string(Exponent);
  }
  return Result;
}

bool xmlTryStrToFloat(std::string_view S, double& AValue, const TFormatSettings& ASettings) {
  while (!S.empty() && IsControlChar(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsControlChar(S.back())) S.remove_suffix(1);
  bool Negative = false;
  if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
    Negative = S.front() == '-';
    S.remove_prefix(1);
  }
  double Result = 0;
  if (EqualsIgnoringCase(S, "INF")) {
    Result = HUGE_VAL;
  } else if (EqualsIgnoringCase(S, "NAN")) {
    Result = std::nan("");
  } else {
    const std::string Decimal = NormalizeDecimal(S, ASettings.DecimalSeparator);
    if (Decimal.empty()) return false;
    const char* End = Decimal.data() + Decimal.size();
    const auto [Stop, Error] = std::from_chars(Decimal.data(), End, Result);
    if (Error != std::errc() || Stop != End) return false;
  }
  AValue = Negative ? -Result : Result;
  return true;
}

double xmlStrToFloat(std::string_view S, const TFormatSettings& ASettings) {
  double Result = 0;
  if (!xmlTryStrToFloat(S, Result, ASettings)) RaiseNotConvertible(S, "floating point");
  return Result;
}

}  // namespace xml
