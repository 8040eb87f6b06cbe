#pragma once
// Floating-point values with the text they are written as, for a number of significant digits
// and with or without exponents: shared by the tests of the text conversion and of the typed
// accessors that write it with a document's settings.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace xml::test {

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
    // Rounded up, the top of the range at five digits or fewer would pass the largest double
    // and read as no number: the largest text of those digits below it is written.
    {DBL_MAX, 5, true, "1.7976E308"},
    {-DBL_MAX, 3, true, "-1.79E308"},
    {1.79e308, 2, true, "1.7E308"},
    {DBL_MAX, 1, true, "1E308"},
    {1.6e308, 1, true, "1E308"},
    {std::numeric_limits<double>::quiet_NaN(), 6, true, "NaN"},
    {HUGE_VAL, 6, true, "INF"},
    {-HUGE_VAL, 6, false, "-INF"},
};

}  // namespace xml::test
