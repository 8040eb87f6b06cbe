// The Windows builds run their tests under Wine, where no xmllint is at hand.
#include "tests/support/Xmllint.h"

namespace xml::test {

bool XmllintAvailable() {
  return false;
}

std::optional<std::string> XmllintCanonical(const std::string& /*ABytes*/) {
  return std::nullopt;
}

}  // namespace xml::test
