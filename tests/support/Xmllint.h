#pragma once
// libxml2's xmllint as an independent judge of what the library writes: the canonical form it
// gives for a document (xmllint --c14n), so that a saved document can be compared with its source
// without trusting our own reader.
#include <optional>
#include <string>

namespace xml::test {

// True when xmllint can be run here (not on Windows builds, and only where libxml2-utils is
// installed).
bool XmllintAvailable();

// The canonical form of the document ABytes (any encoding xmllint detects), or nothing when
// xmllint refuses it (not well-formed) or cannot be run.
std::optional<std::string> XmllintCanonical(const std::string& ABytes);

}  // namespace xml::test
