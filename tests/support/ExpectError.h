#pragma once
// Checks that an action raises one of the library's errors of exactly the named class (not a
// class derived from it) with exactly the given message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "xml/debug/Errors.h"

namespace xml::test {

inline ::testing::AssertionResult RaisesError(const std::function<void()>& AAction,
                                              const std::string& AClassName,
                                              const std::string& AMessage) {
  try {
    AAction();
  } catch (const Exception& E) {
    if (E.ClassName() == AClassName && E.what() == AMessage) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "raised " << E.ClassName() << " \"" << E.what() << "\", expected " << AClassName
           << " \"" << AMessage << "\"";
  }
  return ::testing::AssertionFailure() << "nothing raised, expected " << AClassName;
}

}  // namespace xml::test
