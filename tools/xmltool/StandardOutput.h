#pragma once
// Bytes to standard output exactly as given: no line-end translation on any platform.
#include <cstddef>

namespace xmltool {

// Writes ACount bytes and flushes; false when standard output did not take them all.
bool WriteStandardOutput(const void* ABytes, size_t ACount);

}  // namespace xmltool
