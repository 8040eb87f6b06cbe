// The text of the last-chance report: the error's class, where it was thrown, its message.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "driver/platform/win32/Win32Platform.h"

namespace taskhelper {
namespace {

std::string Narrow(const std::u16string& AText) {
  std::string Text;
  for (char16_t C : AText) Text += C < 0x80 ? static_cast<char>(C) : '?';
  return Text;
}

// The report of the error that ThrowIt throws, as the helper would build it after the throw.
template <typename TThrow>
TFatalErrorReport ReportOf(TThrow ThrowIt) {
  try {
    ThrowIt();
  } catch (const std::exception& Error) {
    return BuildFatalErrorReport(Error);
  }
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

TEST(FatalErrorReport, NamesClassModuleThrowOffsetAndMessage) {
  const TFatalErrorReport Report =
      ReportOf([] { throw xml::EFOpenError("Cannot open file \"C:\\x.xml\". Not found."); });
  EXPECT_EQ(Narrow(Report.Title), "driver_tests");
  const std::string Text = Narrow(Report.Text);
  const std::string Head = "Exception EFOpenError in module driver_tests.exe at ";
  ASSERT_EQ(Text.substr(0, Head.size()), Head) << Text;
  // The offset of the throw lies inside this program's image.
  const std::string Offset = Text.substr(Head.size(), 8);
  const unsigned long Value = std::strtoul(Offset.c_str(), nullptr, 16);
  const auto* Image = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleW(nullptr));
  const auto* Headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      reinterpret_cast<const char*>(Image) + Image->e_lfanew);
  EXPECT_GT(Value, 0ul);
  EXPECT_LT(Value, Headers->OptionalHeader.SizeOfImage);
  EXPECT_EQ(Text.substr(Head.size() + 8), ".\nCannot open file \"C:\\x.xml\". Not found.");
}

TEST(FatalErrorReport, NamesErrorsFromOutsideTheLibraryByTheirType) {
  const std::string Text = Narrow(ReportOf([] { throw std::out_of_range("index 7"); }).Text);
  EXPECT_EQ(Text.rfind("Exception std::out_of_range in module ", 0), 0u) << Text;
  EXPECT_EQ(Text.substr(Text.size() - 9), ".\nindex 7");
  EXPECT_EQ(FatalErrorClassName(ERegistryException("x")), "ERegistryException");
  EXPECT_EQ(FatalErrorClassName(xml::EOSError("x", 5)), "EOSError");
}

TEST(FatalErrorReport, AMessageInUtf8IsShownAsSuch) {
  const TFatalErrorReport Report =
      ReportOf([] { throw xml::EFCreateError("\xC3\xBC\xE2\x82\xAC"); });
  EXPECT_EQ(Report.Text.substr(Report.Text.size() - 4), u".\n\u00FC\u20AC");
}

}  // namespace
}  // namespace taskhelper
