// The settings store on Windows: one key under HKEY_CURRENT_USER in the registry.
#include <windows.h>

#include "driver/platform/win32/Win32Platform.h"
#include "xml/unicode/Win32Text.h"

namespace taskhelper {

namespace {

class TRegistryKey : public ISettingsKey {
 public:
  // AKey may be null: a key that could not be opened has no values and takes no writes.
  explicit TRegistryKey(HKEY AKey) : FKey(AKey) {}
  ~TRegistryKey() override { Close(); }
  TRegistryKey(const TRegistryKey&) = delete;
  TRegistryKey& operator=(const TRegistryKey&) = delete;

  bool ValueExists(const std::u16string& AName) override {
    if (!FKey) return false;
    const std::wstring Name(AName.begin(), AName.end());
    return RegQueryValueExW(FKey, Name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
  }

  int32_t ReadInteger(const std::u16string& AName) override {
    const std::wstring Name(AName.begin(), AName.end());
    DWORD Type = REG_NONE;
    DWORD Data = 0;
    DWORD Size = sizeof Data;
    // A value of another type, or longer than 32 bits, is not read as a number at all.
    const LONG Result = FKey ? RegQueryValueExW(FKey, Name.c_str(), nullptr, &Type,
                                                reinterpret_cast<BYTE*>(&Data), &Size)
                             : ERROR_INVALID_HANDLE;
    if (Result != ERROR_SUCCESS || Type != REG_DWORD || Size != sizeof Data)
      throw ERegistryException("Invalid data type for '" + xml::xmlSystemWideToUtf8(AName) + "'");
    return static_cast<int32_t>(Data);
  }

  void WriteInteger(const std::u16string& AName, int32_t AValue) override {
    const std::wstring Name(AName.begin(), AName.end());
    const DWORD Data = static_cast<DWORD>(AValue);
    const LONG Result = FKey ? RegSetValueExW(FKey, Name.c_str(), 0, REG_DWORD,
                                              reinterpret_cast<const BYTE*>(&Data), sizeof Data)
                             : ERROR_INVALID_HANDLE;
    if (Result != ERROR_SUCCESS)
      throw ERegistryException("Failed to set data for '" + xml::xmlSystemWideToUtf8(AName) + "'");
  }

  void Close() override {
    if (FKey) RegCloseKey(FKey);
    FKey = nullptr;
  }

 private:
  HKEY FKey;
};

}  // namespace

std::unique_ptr<ISettingsKey> TWin32Platform::OpenSettingsKey(const std::u16string& APath) {
  // A leading backslash makes the path absolute under the root key; the registry wants it
  // without one.
  std::wstring Path(APath.begin(), APath.end());
  while (!Path.empty() && Path.front() == L'\\') Path.erase(0, 1);
  HKEY Key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &Key, nullptr) != ERROR_SUCCESS)
    Key = nullptr;
  return std::make_unique<TRegistryKey>(Key);
}

}  // namespace taskhelper
