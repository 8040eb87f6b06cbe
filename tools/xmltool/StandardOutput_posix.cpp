/*
 * True only when fwrite took every byte and the flush succeeded.
 */
#include <cstdio>

#include "tools/xmltool/StandardOutput.h"

namespace xmltool {

bool WriteStandardOutput(const void* ABytes, size_t ACount) {
  return std::fwrite(ABytes, 1, ACount, stdout) == ACount && std::fflush(stdout) == 0;
}

}  // namespace xmltool
