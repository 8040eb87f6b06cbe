#pragma once
// Typed values as the text stored in XML values, and back: Booleans, integers, floating point,
// date-times and binary data. Every form is fixed by the library, never by the user's locale:
// the decimal separator is always ".", dates are always year-month-day.
//
// Settings that a document keeps (significant digits, split-second digits, the local bias) are
// passed in by the caller, so these functions serve any document, or none.
#include <cstdint>
#include <string>
#include <string_view>

#include "xml/base/Types.h"
#include "xml/values/DateTime.h"

namespace xml {

// Texts of false and true, indexed by the Boolean.
inline constexpr std::string_view cBoolStrings[2] = {"false", "true"};
// The sign of a time-zone offset: "+" east of UTC (index 0), "-" west of it (index 1).
inline constexpr std::string_view cSignStrings[2] = {"+", "-"};
// 10 to the power of the index; the float text uses indices 1 to 9 (its significant digits).
inline constexpr int64_t cPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                             100000, 1000000, 10000000, 100000000, 1000000000};
// The Base64 alphabet followed by the pad character.
inline constexpr std::string_view cBase64Chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
// Base64 text broken into lines has this many characters to a line.
inline constexpr int32_t cBase64LineLength = 76;
// Tab, LF, CR and space: the characters that may break up Base64 and hexadecimal text.
inline constexpr std::string_view cControlChars = "\t\n\r ";

// Number and date formats of the library: fixed, whatever the user's locale says. Reading a
// floating-point text looks only at the decimal separator.
struct TFormatSettings {
  char DecimalSeparator;
  char ThousandSeparator;
  char ListSeparator;
  char DateSeparator;
  char TimeSeparator;
  std::string_view ShortDateFormat;
  std::string_view LongDateFormat;
  std::string_view TimeAMString;
  std::string_view TimePMString;
  std::string_view ShortTimeFormat;
  std::string_view LongTimeFormat;
  std::string_view CurrencyString;
  uint8_t CurrencyFormat;
  uint8_t CurrencyDecimals;
};

inline constexpr TFormatSettings cXmlFormatSettings = {
    '.', ',', ',', '/', ':', "m/d/yy", "mmmm d, yyyy", "am", "pm", "h:mm AMPM", "h:mm:ss AMPM",
    "",  0,   0};

// --- numbers --------------------------------------------------------------------------------

// "true" or "false".
Utf8String xmlBoolToString(bool AValue);
// Decimal digits, "-" before a negative number, no padding.
Utf8String xmlIntToString(int32_t AValue);
Utf8String xmlInt64ToString(int64_t AValue);

// Reads an integer: optional leading spaces and sign, then decimal digits, or hexadecimal
// digits (either letter case) after "$", "x" or "0x"; nothing may follow. Decimal text must lie
// in the type's range; hexadecimal text may use every bit of the type, as the two's-complement
// form that xmlIntToHex writes ("$FFFFFFFF" is -1 as a 32-bit number). Anything else gives
// false and leaves AValue alone.
bool xmlTryStrToInt(std::string_view S, int32_t& AValue);
bool xmlTryStrToInt64(std::string_view S, int64_t& AValue);
// As above, raising EConvertError where that gives false.
int32_t xmlStrToInt(std::string_view S);
int64_t xmlStrToInt64(std::string_view S);

// Reads a Boolean: an integer or floating-point text as above (any number but 0 is true), or
// "true" or "false" in any letter case. Anything else gives false and leaves AValue alone.
bool xmlTryStrToBool(std::string_view S, bool& AValue);
// As above, raising EConvertError where that gives false.
bool xmlStrToBool(std::string_view S);

// "$" and the upper-case hexadecimal digits of AValue, padded with zeros to at least ADigits
// digits; a negative value as its two's complement over the type's width (-1 is "$FFFFFFFF").
Utf8String xmlIntToHex(int32_t AValue, int32_t ADigits);
Utf8String xmlInt64ToHex(int64_t AValue, int32_t ADigits);

// Value rounded to SignificantDigits (1 to 9) significant digits, ties to even, without
// trailing zeros after the point and without a leading zero before it (0.5 is ".5"). With
// AllowScientific, a number that would need more than two zeros after its digits, or more than
// one between the point and its first digit, is written as one digit, the point, the rest and
// "E" with the exponent (1.00000E8, 1E-3). The scaling by ten is done at 80-bit extended precision,
// exactly as an x87 unit would, on every platform. Non-finite values are "NaN", "INF" and "-INF".
// Digits outside 1 to 9 raise Exception("significant digits out of range").
Utf8String xmlFloatToString(double Value, int32_t SignificantDigits, bool AllowScientific);

// Reads a floating-point text under ASettings (only its decimal separator counts): blanks
// (tab, LF, CR, space) around it, an optional sign, digits with at most one decimal separator,
// and an optional exponent ("E" or "e", an optional sign, digits); or "INF" or "NaN" in any
// letter case, with an optional sign. No thousands separators. Anything else, and a number too
// large or too small (other than 0) for a double, gives false and leaves AValue alone.
bool xmlTryStrToFloat(std::string_view S, double& AValue,
                      const TFormatSettings& ASettings = cXmlFormatSettings);
// As above, raising EConvertError where that gives false.
double xmlStrToFloat(std::string_view S, const TFormatSettings& ASettings = cXmlFormatSettings);

// --- date-times -----------------------------------------------------------------------------

// "yyyy-mm-dd" when ADate, "hh:nn:ss" when ATime, joined by "T" when both. The time carries
// SplitSecondDigits digits of the milliseconds after a "." (none for 0 or less, cut rather
// than rounded, at most 3) and ends with the zone: "Z", or with UseLocalBias the machine's
// current offset from UTC as "+hh:mm" or "-hh:mm". The value is not converted: the zone only
// labels it. A value outside the years 1 to 9999 (or not a number) raises EConvertError.
Utf8String xmlDateTimeToString(bool ADate, bool ATime, int32_t SplitSecondDigits, bool UseLocalBias,
                               TDateTime Value);

// Reads "yyyy-mm-dd", optionally followed by "Thh:nn", ":ss", ".fff" and a zone, at the fixed
// positions xmlDateTimeToString writes (the separators themselves are not checked). Text of 16
// characters or fewer reads as midnight, "2010-01-02T03:04" too; seconds that are not two
// digits read as 0; the fraction, after "." or ",", may have any number of digits, of which the
// first three count (".6" is 600 ms). With UseLocalBias the value is converted to the machine's
// local time: a stated "+hh:mm" or "-hh:mm" after the seconds or the fraction is taken away
// first, while "Z" and text without a zone count as UTC. Without it the zone is ignored.
// Malformed or impossible dates and times, and local times outside the years 1 to 9999, raise
// EConvertError.
TDateTime xmlDateTimeFromString(std::string_view S, bool UseLocalBias);
// As above, giving ADefault where that raises.
TDateTime xmlDateTimeFromStringDefault(std::string_view S, bool UseLocalBias, TDateTime ADefault);

// Minutes to add to local time to get UTC, as in effect now (daylight saving included): -60
// one hour east of UTC, 300 five hours west. 0 when the system cannot tell.
int32_t xmlGetTimeZoneBias();

// --- binary data ----------------------------------------------------------------------------
// Binary data travels in std::string: bytes of no particular encoding.

// Base64 of the bytes on one line; empty for no bytes.
Utf8String xmlEncodeBase64(std::string_view Source);
// Base64 of Count bytes at Source (none when Count <= 0); no byte beyond them is read.
Utf8String xmlEncodeBase64Buffer(const void* Source, int32_t Count);

// The bytes of Base64 text; tab, LF, CR and space anywhere in it are ignored. Raises
// EFileFormatError: "error while calculating streamlength" when the remaining length is not a
// multiple of 4, "invalid character in binary stream" for a character outside the alphabet
// (a pad "=" counts only as one of the last two).
std::string xmlDecodeBase64(std::string_view Text);
// The number of bytes Base64 text without control characters stands for: 3 for each group of
// 4 characters, less one for each final "=" (at most two). Raises EFileFormatError "error while
// calculating streamlength" when the length is not a multiple of 4. The characters themselves
// are not checked.
int32_t xmlBase64DecodedLength(std::string_view T);
// Decodes the first Count bytes of Base64 text (no control characters in it) into
// Destination. Raises EFileFormatError "missing data in binary stream" when the text holds
// fewer, and "invalid character in binary stream" for a character outside the alphabet in the
// groups decoded. The final one or two "=" count as zero bits.
void xmlDecodeBase64Buffer(std::string_view T, void* Destination, int32_t Count);
// Decodes Count bytes from the first 2 × Count hexadecimal digits of T (either letter case).
// Raises EFileFormatError: "error while calculating streamlength" for an odd Count, "missing
// data in binary stream" when T is shorter, "invalid character in binary stream"
// for anything but a hexadecimal digit among them.
void xmlDecodeBinHexBuffer(std::string_view T, void* Destination, int32_t Count);

// Text without tab, LF, CR and space.
Utf8String xmlRemoveControlChars(std::string_view Text);
// S with ControlChars before its first character, after every LineLength characters and once at
// the end; S itself when ControlChars is empty or LineLength <= 0. A line length of 1
// puts them only at the end.
Utf8String xmlAddControlChars(std::string_view S, std::string_view ControlChars,
                              int32_t LineLength);

}  // namespace xml
