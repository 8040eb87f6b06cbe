/*
 * Checks the library's own text forms of numbers: booleans, 32- and 64-bit integers, hexadecimal
 * with a dollar sign, and floating-point values with a chosen count of significant digits. Most
 * tests run a table of cases through a write or read function. The hexadecimal and float tests
 * feed what was written back into the reader, so both directions must agree. The float tables come
 * from the shared cFloatCases. On x87 targets with an 80-bit long double, a last test compares
 * xmlMultiplyExtended bit for bit with the hardware's own multiply.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "tests/support/ExpectError.h"
#include "tests/support/FloatCases.h"
#include "xml/values/ExtendedMultiply.h"
#include "xml/values/ValueText.h"

namespace xml {
namespace {

using test::cFloatCases;

TEST(NumberText, BooleansAndIntegers) {
  EXPECT_EQ(xmlBoolToString(true), "true");
  EXPECT_EQ(xmlBoolToString(false), "false");
  const struct {
    int64_t Value;
    const char* Text;
  } Cases[] = {
      {0, "0"},
      {-5, "-5"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  // Each case is narrowed from int64_t, so the table holds only values in int32_t range. The
  // lowest is written as -2147483647 - 1 so the expression stays an int.
  for (const auto& C : Cases) EXPECT_EQ(xmlIntToString(static_cast<int32_t>(C.Value)), C.Text);
  EXPECT_EQ(xmlInt64ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(xmlInt64ToString(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  EXPECT_EQ(xmlInt64ToString(-42), "-42");
}

TEST(NumberText, ReadsDecimalAndHexadecimalIntegers) {
  const struct {
    const char* Text;
    std::optional<int64_t> Int32;  // none: refused
    // Per the cases, a hexadecimal text may fill all 64 bits, so "$FFFFFFFFFFFFFFFF" reads as -1,
    // while a decimal text past the int64_t range is refused.
    std::optional<int64_t> Int64;
  } Cases[] = {
      {"0", 0, 0},
      {"-5", -5, -5},
      {"+17", 17, 17},
      {"   42", 42, 42},  // leading spaces only
      {"007", 7, 7},
      {"$1F", 31, 31},
      {"$001f", 31, 31},
      {"x1F", 31, 31},
      {"X1f", 31, 31},
      {"0x1F", 31, 31},
      {"0X1F", 31, 31},
      {"-$1F", -31, -31},
      {" -0x10", -16, -16},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", -2147483647 - 1, -2147483647 - 1},
      {"2147483648", std::nullopt, 2147483648},
      {"-2147483649", std::nullopt, -2147483649},
      // Hexadecimal digits may fill the type: the two's complement of a negative number.
      {"$FFFFFFFF", -1, 4294967295},
      {"$80000000", -2147483647 - 1, 2147483648},
      {"$100000000", std::nullopt, 4294967296},
      {"9223372036854775807", std::nullopt, std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::nullopt, std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"$FFFFFFFFFFFFFFFF", std::nullopt, -1},
      {"$10000000000000000", std::nullopt, std::nullopt},
      // After a minus sign a hexadecimal magnitude has the range of a decimal one.
      {"-$80000000", -2147483647 - 1, -2147483648},
      {"-$80000001", std::nullopt, -2147483649},
      {"-$FFFFFFFF", std::nullopt, -4294967295},
      {"-$8000000000000000", std::nullopt, std::numeric_limits<int64_t>::min()},
      {"-$8000000000000001", std::nullopt, std::nullopt},
      {"-0xFFFFFFFFFFFFFFFF", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {" ", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"$", std::nullopt, std::nullopt},
      {"0x", std::nullopt, std::nullopt},
      {"42 ", std::nullopt, std::nullopt},  // nothing may follow
      {"\t42", std::nullopt, std::nullopt},
      {"4 2", std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt},
      {"--1", std::nullopt, std::nullopt},
      {"$1G", std::nullopt, std::nullopt},
      {"0x-1", std::nullopt, std::nullopt},
      {"$ 1", std::nullopt, std::nullopt},
      {"00x1", std::nullopt, std::nullopt},
  };
  for (const auto& C : Cases) {
    // Starts at 99, a value no accepted case expects, so value_or(99) below also proves that a
    // refused read leaves the output untouched.
    int32_t Value32 = 99;
    // ASSERT stops at the first wrong accept or refuse, so the value check never compares an
    // output that the read was not meant to set.
    ASSERT_EQ(xmlTryStrToInt(C.Text, Value32), C.Int32.has_value()) << C.Text;
    EXPECT_EQ(Value32, C.Int32.value_or(99)) << C.Text;
    int64_t Value64 = 99;
    ASSERT_EQ(xmlTryStrToInt64(C.Text, Value64), C.Int64.has_value()) << C.Text;
    EXPECT_EQ(Value64, C.Int64.value_or(99)) << C.Text;
  }
  EXPECT_EQ(xmlStrToInt("$1F"), 31);
  EXPECT_EQ(xmlStrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  // The throwing form raises EConvertError quoting the whole text; a trailing blank shows up
  // inside the quotes, as the second check gives.
  EXPECT_TRUE(test::RaisesError([] { xmlStrToInt("2147483648"); }, "EConvertError",
                                "'2147483648' is not a valid integer value"));
  EXPECT_TRUE(test::RaisesError([] { xmlStrToInt64("12 "); }, "EConvertError",
                                "'12 ' is not a valid integer value"));
}

// Words match in any letter case but take no blanks, while number texts may lead with blanks. Any
// nonzero number, integer or decimal, is true; "0,5" is refused because only the point separates
// decimals.
TEST(NumberText, ReadsBooleansAsNumbersOrWords) {
  const struct {
    const char* Text;
    std::optional<bool> Value;  // none: refused
  } Cases[] = {
      {"true", true},
      {"TRUE", true},
      {"True", true},
      {"tRuE", true},
      {"false", false},
      {"FALSE", false},
      {"0", false},
      {"1", true},
      {"-1", true},
      {"$0", false},
      {"0x10", true},
      {"0.0", false},
      {"0.5", true},
      {"1E-3", true},
      {" 0", false},
      {"yes", std::nullopt},
      {"no", std::nullopt},
      {"", std::nullopt},
      {"t", std::nullopt},
      {" true", std::nullopt},
      {"true ", std::nullopt},
      {"truee", std::nullopt},
      {"0,5", std::nullopt},
  };
  for (const auto& C : Cases) {
    // Only accepted cases compare the value. Whether a refused read leaves its output alone is
    // checked once below, with a start value of false.
    bool Value = true;
    ASSERT_EQ(xmlTryStrToBool(C.Text, Value), C.Value.has_value()) << C.Text;
    if (C.Value) {
      EXPECT_EQ(Value, *C.Value) << C.Text;
    }
  }
  bool Untouched = false;
  EXPECT_FALSE(xmlTryStrToBool("yes", Untouched));
  EXPECT_FALSE(Untouched);
  EXPECT_TRUE(xmlStrToBool("True"));
  EXPECT_TRUE(test::RaisesError([] { xmlStrToBool("yes"); }, "EConvertError",
                                "'yes' is not a valid boolean value"));
}

// Digits is a minimum count, so zero or a negative count still gives "$0". A negative 32-bit value
// is written as its eight-digit two's complement.
TEST(NumberText, WritesHexadecimalWithDollarSign) {
  const struct {
    int64_t Value;
    bool Wide;  // 64-bit
    int32_t Digits;
    const char* Text;
  } Cases[] = {
      {255, false, 4, "$00FF"},
      {31, false, 4, "$001F"},
      {31, false, 1, "$1F"},  // at least the digits asked for, never fewer than needed
      {0, false, 0, "$0"},
      {0, false, -3, "$0"},
      {-1, false, 4, "$FFFFFFFF"},
      {-2147483647 - 1, false, 0, "$80000000"},
      {0xABCDEF, false, 8, "$00ABCDEF"},
      {-1, true, 4, "$FFFFFFFFFFFFFFFF"},
      {0x123456789A, true, 12, "$00123456789A"},
      {std::numeric_limits<int64_t>::min(), true, 0, "$8000000000000000"},
  };
  for (const auto& C : Cases) {
    // The 32-bit writer gets the value narrowed. Its two's complement output reads back as the
    // same negative number, because the 32-bit reader accepts eight hexadecimal digits as a full
    // int32_t.
    const Utf8String Text = C.Wide ? xmlInt64ToHex(C.Value, C.Digits)
                                   : xmlIntToHex(static_cast<int32_t>(C.Value), C.Digits);
    EXPECT_EQ(Text, C.Text) << C.Value;
    // What is written reads back as the same number.
    int64_t Read = 0;
    if (C.Wide) {
      ASSERT_TRUE(xmlTryStrToInt64(Text, Read)) << Text;
    } else {
      int32_t Read32 = 0;
      ASSERT_TRUE(xmlTryStrToInt(Text, Read32)) << Text;
      Read = Read32;
    }
    EXPECT_EQ(Read, C.Value) << Text;
  }
}

TEST(FloatText, WritesSignificantDigitsWithOptionalExponent) {
  // Each shared case holds a value, a digit count, whether to write an exponent, and the exact
  // text expected.
  for (const auto& C : cFloatCases)
    EXPECT_EQ(xmlFloatToString(C.Value, C.Digits, C.Scientific), C.Text)
        << C.Value << " with " << C.Digits << " digits";
}

TEST(FloatText, WithoutExponentAllDigitsAreWritten) {
  // DBL_MAX has 309 integer digits: the significant digits asked for, then zeros, e.g. 6 + 303 =
  // 309.
  const Utf8String Text = xmlFloatToString(DBL_MAX, 6, false);
  EXPECT_EQ(Text, "179769" + std::string(303, '0'));
  EXPECT_EQ(xmlFloatToString(DBL_MAX, 5, false), "17976" + std::string(304, '0'));
  // The smallest subnormal double, 4.94e-324, is written with no digit before the point and 323
  // zeros after it.
  EXPECT_EQ(xmlFloatToString(4.9406564584124654e-324, 3, false),
            "." + std::string(323, '0') + "494");
}

TEST(FloatText, DigitsOutsideOneToNineAreRefused) {
  // Counts from 1 to 9 are allowed; 0, 10 and -1 each raise a plain Exception, not EConvertError.
  for (const int32_t Digits : {0, 10, -1})
    EXPECT_TRUE(test::RaisesError([&] { xmlFloatToString(1.5, Digits, true); }, "Exception",
                                  "significant digits out of range"))
        << Digits;
}

TEST(FloatText, EveryWrittenTextReadsBackToTheSameText) {
  // Reading a table text and writing it again with the same digits and exponent choice must give
  // the identical text.
  for (const auto& C : cFloatCases) {
    double Read = 0;
    ASSERT_TRUE(xmlTryStrToFloat(C.Text, Read)) << C.Text;
    EXPECT_EQ(xmlFloatToString(Read, C.Digits, C.Scientific), C.Text);
  }
}

TEST(FloatText, ReadsDecimalTextWithThePointAsSeparator) {
  const struct {
    const char* Text;
    double Value;
  } Accepted[] = {
      {"1.5", 1.5},      {"-2.25", -2.25},    {"+3", 3},     {".5", 0.5},         {"5.", 5},
      {"1E-3", 0.001},   {"1.00000E8", 1e8},  {"2e+2", 200}, {" \t1.5\r\n", 1.5}, {"0.1", 0.1},
      {"inf", HUGE_VAL}, {"-INF", -HUGE_VAL}, {"-0", 0},
  };
  for (const auto& C : Accepted) {
    double Value = -1;
    ASSERT_TRUE(xmlTryStrToFloat(C.Text, Value)) << C.Text;
    // EXPECT_EQ counts -0.0 equal to 0, so the sign of a read zero is not checked here.
    EXPECT_EQ(Value, C.Value) << C.Text;
  }
  double NaN = 0;
  ASSERT_TRUE(xmlTryStrToFloat("NaN", NaN));
  EXPECT_TRUE(std::isnan(NaN));

  // Refused are comma separators, grouping, hexadecimal, "infinity", and exponents whose value
  // would overflow (1e999) or fall below the subnormal range (1e-400). Leading and trailing
  // blanks, including tab and line ends, are accepted above.
  for (const char* Text : {"", " ", "1,5", "1.000,5", "1 000", "--1", "1e", "e5", ".", "1.5x",
                           "0x10", "1.5.", "1e999", "1e-400", "infinity", "1_000"}) {
    // 7 is a start value no refusal may overwrite.
    double Value = 7;
    EXPECT_FALSE(xmlTryStrToFloat(Text, Value)) << Text;
    EXPECT_EQ(Value, 7) << Text;
  }
  EXPECT_TRUE(test::RaisesError([] { xmlStrToFloat("1,5"); }, "EConvertError",
                                "'1,5' is not a valid floating point value"));
}

TEST(FloatText, AnotherDecimalSeparatorCanBeGiven) {
  // Only the separator changes in a copy of the default settings, so the point is then refused.
  TFormatSettings Comma = cXmlFormatSettings;
  Comma.DecimalSeparator = ',';
  EXPECT_EQ(xmlStrToFloat("3,5", Comma), 3.5);
  double Value = 0;
  EXPECT_FALSE(xmlTryStrToFloat("3.5", Value, Comma));
}

// The integer product agrees with the x87 unit itself, where long double is its 80-bit format
// and the unit rounds to 64 bits (as Linux and the MinGW start-up code set it up).
#if (defined(__linux__) || defined(__MINGW32__)) && (defined(__x86_64__) || defined(__i386__)) && \
    LDBL_MANT_DIG == 64
TEST(ExtendedMultiply, MatchesTheFloatingPointUnit) {
  // A fixed seed gives the same 200000 values on every run, so a failure can be repeated.
  std::mt19937_64 Random(20100102);
  for (int32_t I = 0; I < 200000; ++I) {
    // The sign bit is cleared, so only non-negative values are tried.
    uint64_t Bits = Random() & ~(uint64_t{1} << 63);
    // Every fourth value keeps only mantissa bits, giving a subnormal or zero.
    if (I % 4 == 0) Bits &= (uint64_t{1} << 52) - 1;  // subnormals
    const double Value = std::bit_cast<double>(Bits);
    // An all-ones exponent gives infinity or NaN, which are skipped.
    if (!std::isfinite(Value)) continue;
    // Volatile keeps the compiler from folding the product or doing it in double precision, so
    // each multiply is rounded by the x87 unit and then narrowed to double.
    const volatile long double Wide = Value;
    const double Tenth = static_cast<double>(Wide * 0.1L);
    const double Ten = static_cast<double>(Wide * 10.0L);
    // Bit patterns are compared, so a wrongly signed zero or a subnormal off by one unit fails.
    // The input is printed in hexfloat so it can be rebuilt exactly.
    ASSERT_EQ(std::bit_cast<uint64_t>(xmlMultiplyExtended(Value, cExtendedOneTenth)),
              std::bit_cast<uint64_t>(Tenth))
        << std::hexfloat << Value;
    ASSERT_EQ(std::bit_cast<uint64_t>(xmlMultiplyExtended(Value, cExtendedTen)),
              std::bit_cast<uint64_t>(Ten))
        << std::hexfloat << Value;
  }
}
#endif

}  // namespace
}  // namespace xml
