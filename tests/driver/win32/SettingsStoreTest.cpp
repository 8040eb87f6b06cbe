// The registry-backed settings store, against the real registry (under Wine in the cross build).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "driver/platform/win32/Win32Platform.h"
#include "tests/driver/SettingsKeyChecks.h"

namespace taskhelper {
namespace {

// A key of its own for every test, removed afterwards with everything below it.
class SettingsStoreTest : public testing::Test {
 protected:
  SettingsStoreTest() : FPath(UniquePath()) {}
  ~SettingsStoreTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, Wide(FPath).c_str()); }

  static std::wstring Wide(const std::u16string& AText) {
    return std::wstring(AText.begin(), AText.end());
  }
  static std::u16string UniquePath() {
    const std::string Test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::wstring Path = L"Software\\Morvek\\QuorvaneTest-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::wstring(Test.begin(), Test.end());
    return std::u16string(Path.begin(), Path.end());
  }
  // Writes a value of any type behind the store's back.
  void SetRaw(const wchar_t* AName, DWORD AType, const void* AData, DWORD ASize) {
    HKEY Key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(FPath).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &Key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(Key, AName, 0, AType, static_cast<const BYTE*>(AData), ASize),
              ERROR_SUCCESS);
    RegCloseKey(Key);
  }
  bool KeyExists() {
    HKEY Key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(FPath).c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(Key);
    return true;
  }

  std::u16string FPath;
  TWin32Platform FPlatform;
};

TEST_F(SettingsStoreTest, OpeningCreatesTheKeyAndAValueRoundTrips) {
  ASSERT_FALSE(KeyExists());
  auto Key = FPlatform.OpenSettingsKey(u"\\" + FPath);  // leading backslash: from the root
  EXPECT_TRUE(KeyExists());
  EXPECT_FALSE(Key->ValueExists(u"Autostart"));
  EXPECT_THROW(Key->ReadInteger(u"Autostart"), ERegistryException);

  Key->WriteInteger(u"Autostart", 1);
  EXPECT_TRUE(Key->ValueExists(u"Autostart"));
  EXPECT_EQ(Key->ReadInteger(u"autostart"), 1);  // registry names ignore case
  Key->WriteInteger(u"Autostart", -2);
  EXPECT_EQ(Key->ReadInteger(u"Autostart"), -2);  // all 32 bits, sign included
  Key->Close();

  // What was written is a REG_DWORD that a second opening (and any other program) sees.
  auto Again = FPlatform.OpenSettingsKey(FPath);
  EXPECT_EQ(Again->ReadInteger(u"Autostart"), -2);
  DWORD Type = 0, Data = 0, Size = sizeof Data;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, Wide(FPath).c_str(), L"Autostart", RRF_RT_ANY, &Type,
                         &Data, &Size),
            ERROR_SUCCESS);
  EXPECT_EQ(Type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(Data, 0xFFFFFFFEu);
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeAreNotReadAsNumbers) {
  const DWORD Number = 1;
  const unsigned long long Wide64 = 1;
  SetRaw(L"Text", REG_SZ, L"1", 2 * sizeof(wchar_t));
  SetRaw(L"Quad", REG_QWORD, &Wide64, sizeof Wide64);
  SetRaw(L"Bytes", REG_BINARY, &Number, sizeof Number);
  SetRaw(L"BigEndian", REG_DWORD_BIG_ENDIAN, &Number, sizeof Number);
  auto Key = FPlatform.OpenSettingsKey(FPath);
  for (const char16_t* Name : {u"Text", u"Quad", u"Bytes", u"BigEndian"}) {
    EXPECT_TRUE(Key->ValueExists(Name));
    EXPECT_THROW(Key->ReadInteger(Name), ERegistryException);
  }
}

TEST_F(SettingsStoreTest, AKeyThatCannotBeOpenedIsEmptyAndRefusesWrites) {
  // A key name longer than the registry's 255-character limit cannot be created.
  auto Key = FPlatform.OpenSettingsKey(FPath + u"\\" + std::u16string(300, u'x'));
  ExpectEmptyAndRefusingWrites(*Key);
}

TEST_F(SettingsStoreTest, AClosedKeyTakesNoMoreWrites) {
  auto Key = FPlatform.OpenSettingsKey(FPath);
  Key->WriteInteger(u"Autostart", 1);
  Key->Close();
  Key->Close();  // closing twice is harmless
  EXPECT_FALSE(Key->ValueExists(u"Autostart"));
  EXPECT_THROW(Key->WriteInteger(u"Autostart", 0), ERegistryException);
}

}  // namespace
}  // namespace taskhelper
