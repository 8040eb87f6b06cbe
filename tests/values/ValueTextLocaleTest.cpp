// Value texts are the library's own, whatever locale the program has set: here one that writes
// numbers with a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/TempDir.h"
#include "xml/values/ValueText.h"

namespace xml {
namespace {

// Switches the C locale to a decimal-comma one for the life of the object, then back. On POSIX
// systems without such a locale installed it builds one from the system's locale sources into
// a temporary folder (no root needed) and points LOCPATH there.
class TDecimalCommaLocale {
 public:
  TDecimalCommaLocale() : FSaved(std::setlocale(LC_ALL, nullptr)) {
#ifdef _WIN32
    for (const char* Name : {"de-DE", "German_Germany.1252"})
      if (std::setlocale(LC_ALL, Name)) return;
    FWhyNot = "Windows knows no German locale here";
#else
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return;
    FBuilt.emplace();
    const std::string Command =
        "localedef -i de_DE -f UTF-8 '" + FBuilt->File("de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(Command.c_str()) != 0) {
      FWhyNot =
          "de_DE.UTF-8 is not installed and localedef could not build it (it needs the locale "
          "sources of the locales package)";
      return;
    }
    setenv("LOCPATH", FBuilt->Path().c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
      FWhyNot = "the C library did not load the de_DE.UTF-8 locale built by localedef";
#endif
  }
  ~TDecimalCommaLocale() {
    std::setlocale(LC_ALL, FSaved.c_str());
#ifndef _WIN32
    if (FBuilt) unsetenv("LOCPATH");
#endif
  }
  TDecimalCommaLocale(const TDecimalCommaLocale&) = delete;
  TDecimalCommaLocale& operator=(const TDecimalCommaLocale&) = delete;

  // Empty when the locale is in effect.
  const std::string& WhyNot() const {
    return FWhyNot;
  }

 private:
  std::string FSaved;
  std::optional<TTempDir> FBuilt;
  std::string FWhyNot;
};

TEST(ValueTextLocale, DecimalCommaLocaleChangesNothing) {
  TDecimalCommaLocale Locale;
  if (!Locale.WhyNot().empty()) GTEST_SKIP() << Locale.WhyNot();
  // The locale really bites: the C library's own number formatting now writes a comma.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  char Buffer[16];
  std::snprintf(Buffer, sizeof Buffer, "%.1f", 1.5);
  ASSERT_STREQ(Buffer, "1,5");

  EXPECT_EQ(xmlFloatToString(1.5, 6, true), "1.5");
  EXPECT_EQ(xmlFloatToString(-1234.5678, 9, false), "-1234.5678");
  EXPECT_EQ(xmlFloatToString(0.000123456, 6, true), "1.23456E-4");
  EXPECT_EQ(xmlStrToFloat("1.5"), 1.5);
  EXPECT_EQ(xmlStrToFloat("-1.23456E-4"), -1.23456e-4);
  double Value = 0;
  EXPECT_FALSE(xmlTryStrToFloat("1,5", Value));
  EXPECT_EQ(xmlIntToString(1234567), "1234567");
  EXPECT_EQ(xmlInt64ToString(-1234567890123), "-1234567890123");
  const TDateTime Moment =
      xmlComposeDateTime(xmlEncodeDate(2010, 1, 2), xmlEncodeTime(3, 4, 5, 678));
  EXPECT_EQ(xmlDateTimeToString(true, true, 3, false, Moment), "2010-01-02T03:04:05.678Z");
  EXPECT_EQ(xmlDateTimeFromString("2010-01-02T03:04:05.678Z", false), Moment);
}

}  // namespace
}  // namespace xml
