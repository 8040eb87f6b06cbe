#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/xmltool/StandardOutput.h"

namespace xmltool {

bool WriteStandardOutput(const void* ABytes, size_t ACount) {
  // In text mode the C library would turn every LF into CR LF, also inside UTF-16 text.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
  return std::fwrite(ABytes, 1, ACount, stdout) == ACount && std::fflush(stdout) == 0;
}

}  // namespace xmltool
