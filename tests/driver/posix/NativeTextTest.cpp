// Names on POSIX are bytes: they come to the driver as UTF-16 and go back as the same bytes.
#include "driver/platform/posix/NativeText.h"

#include <gtest/gtest.h>

namespace taskhelper {
namespace {

TEST(NativeText, BytesComeBackExactlyAndWhatIsNoUtf8StandsOutAsLoneSurrogates) {
  struct TCase {
    std::string Bytes;
    std::u16string Text;
  };
  const TCase Cases[] = {
      {"plain\r\n", u"plain\r\n"},  // line ends as they are
      {"J\xC3\xBCrgen \xD0\x98\xF0\x9F\x98\x80", u"J\u00FCrgen \u0418\U0001F600"},
      {"J\xFCrgen", u"J\xDCFCrgen"},                      // Latin-1
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                      // an overlong "/"
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},            // an encoded surrogate
      {"\xE2\x82", u"\xDCE2\xDC82"},                      // cut short
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // beyond U+10FFFF
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(NativeToUtf16(Case.Bytes), Case.Text) << Case.Bytes;
    EXPECT_EQ(Utf16ToNative(Case.Text), Case.Bytes) << Case.Bytes;
  }
}

}  // namespace
}  // namespace taskhelper
