#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "tests/support/ExpectError.h"
#include "xml/text/ExtendedMultiply.h"
#include "xml/text/ValueText.h"

namespace xml {
namespace {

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
  for (const auto& C : Cases) EXPECT_EQ(xmlIntToString(static_cast<int32_t>(C.Value)), C.Text);
  EXPECT_EQ(xmlInt64ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(xmlInt64ToString(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  EXPECT_EQ(xmlInt64ToString(-42), "-42");
}

struct TFloatCase {
  double Value;
  int32_t Digits;
  bool Scientific;
  const char* Text;
};

const TFloatCase cFloatCases[] = {
    {0, 6, true, "0"},
    {-0.0, 6, true, "0"},
    {1.5, 6, true, "1.5"},
    {-2.25, 6, true, "-2.25"},
    {100, 6, true, "100"},
    {0.5, 6, true, ".5"},  // no zero before the point
    {0.01, 6, true, ".01"},
    {0.001, 6, true, "1E-3"},
    {0.00001, 6, true, "1E-5"},
    {10000000, 6, true, "10000000"},
    {100000000, 6, true, "1.00000E8"},  // zeros before the point stay in scientific form
    {123456789, 6, true, "1.23457E8"},
    {1234567, 6, true, "1234570"},
    {12345678, 6, true, "12345700"},
    {0.001, 6, false, ".001"},
    {100000000, 6, false, "100000000"},
    {0.000123456, 6, true, "1.23456E-4"},
    {-0.000123456, 6, false, "-.000123456"},
    // Ties go to the even digit; the rounding can carry into one more digit.
    {2.5, 1, true, "2"},
    {3.5, 1, true, "4"},
    {0.125, 2, true, ".12"},
    {999999.5, 6, true, "1000000"},
    {9.9999999, 6, true, "10"},
    // Scaling by ten rounds at every step: 0.15 is a little below 0.15 in binary, but ten
    // times it rounds to 1.5, which then rounds to 2.
    {0.15, 1, true, ".2"},
    {1.0 / 3, 9, true, ".333333333"},
    {1234567891, 9, true, "1234567890"},
    {1234567891, 1, true, "1E9"},
    {0.05, 1, true, ".05"},
    // One tenth held in extended precision, the product stored as a double: this gives 7 where
    // plain doubles (and exact decimal rounding) give 8, and 6 where both give 7.
    {8.137275e23, 6, true, "8.13727E23"},
    {1.734165e22, 6, true, "1.73416E22"},
    {9.10685e21, 5, true, "9.1068E21"},
    // The ends of the double range.
    {DBL_MAX, 6, true, "1.79769E308"},
    {-DBL_MAX, 9, true, "-1.79769313E308"},
    {DBL_MIN, 6, true, "2.22507E-308"},
    {4.9406564584124654e-324, 6, true, "4.94066E-324"},
    {std::numeric_limits<double>::quiet_NaN(), 6, true, "NaN"},
    {HUGE_VAL, 6, true, "INF"},
    {-HUGE_VAL, 6, false, "-INF"},
};

TEST(FloatText, WritesSignificantDigitsWithOptionalExponent) {
  for (const auto& C : cFloatCases)
    EXPECT_EQ(xmlFloatToString(C.Value, C.Digits, C.Scientific), C.Text)
        << C.Value << " with " << C.Digits << " digits";
}

TEST(FloatText, WithoutExponentAllDigitsAreWritten) {
  const Utf8String Text = xmlFloatToString(DBL_MAX, 6, false);
  EXPECT_EQ(Text, "179769" + std::string(303, '0'));
  EXPECT_EQ(xmlFloatToString(4.9406564584124654e-324, 3, false),
            "." + std::string(323, '0') + "494");
}

TEST(FloatText, DigitsOutsideOneToNineAreRefused) {
  for (const int32_t Digits : {0, 10, -1})
    EXPECT_TRUE(test::RaisesError([&] { xmlFloatToString(1.5, Digits, true); }, "Exception",
                                  "significant digits out of range"))
        << Digits;
}

TEST(FloatText, EveryWrittenTextReadsBackToTheSameText) {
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
    EXPECT_EQ(Value, C.Value) << C.Text;
  }
  double NaN = 0;
  ASSERT_TRUE(xmlTryStrToFloat("NaN", NaN));
  EXPECT_TRUE(std::isnan(NaN));

  for (const char* Text : {"", " ", "1,5", "1.000,5", "1 000", "--1", "1e", "e5", ".", "1.5x",
                           "0x10", "1.5.", "1e999", "1e-400", "infinity", "1_000"}) {
    double Value = 7;
    EXPECT_FALSE(xmlTryStrToFloat(Text, Value)) << Text;
    EXPECT_EQ(Value, 7) << Text;
  }
  EXPECT_TRUE(test::RaisesError([] { xmlStrToFloat("1,5"); }, "EConvertError",
                                "'1,5' is not a valid floating point value"));
}

TEST(FloatText, AnotherDecimalSeparatorCanBeGiven) {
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
  std::mt19937_64 Random(20100102);
  for (int32_t I = 0; I < 200000; ++I) {
    uint64_t Bits = Random() & ~(uint64_t{1} << 63);
    if (I % 4 == 0) Bits &= (uint64_t{1} << 52) - 1;  // subnormals
    const double Value = std::bit_cast<double>(Bits);
    if (!std::isfinite(Value)) continue;
    const volatile long double Wide = Value;
    const double Tenth = static_cast<double>(Wide * 0.1L);
    const double Ten = static_cast<double>(Wide * 10.0L);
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
