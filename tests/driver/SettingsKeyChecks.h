#pragma once
// Checks every settings store must pass, whatever system holds it.
#include <gtest/gtest.h>

#include "driver/platform/Platform.h"

namespace taskhelper {

// A key that could not be opened behaves as an empty one whose writes fail with the store's error,
// so that a write is never reported as done when nothing was kept.
inline void ExpectEmptyAndRefusingWrites(ISettingsKey& AKey) {
  EXPECT_FALSE(AKey.ValueExists(u"Autostart"));
  EXPECT_THROW(AKey.ReadInteger(u"Autostart"), ERegistryException);
  try {
    AKey.WriteInteger(u"Autostart", 1);
    ADD_FAILURE() << "the write was reported as done";
  } catch (const ERegistryException& Error) {
    EXPECT_STREQ(Error.what(), "Failed to set data for 'Autostart'");
  }
}

}  // namespace taskhelper
