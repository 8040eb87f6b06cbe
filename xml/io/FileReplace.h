#pragma once
// Writing a whole file so that it is never seen half-written: the content goes to a new file
// beside the target, reaches the disk, and then takes the target's place in one step. A failure
// at any point leaves the target as it was. Implemented once per platform (FileReplace_*.cpp).
#include <string_view>

#include "xml/base/Types.h"

namespace xml {

// Replaces the content of AFileName (created when missing) with AContent. An existing file keeps
// its permissions and, where the system allows, its owner. Fails with EFCreateError when the new
// file cannot be created beside the target, with EWriteError when it cannot be written or swapped
// in; the target is then untouched and the new file is gone.
void xmlReplaceFile(const Utf8String& AFileName, std::string_view AContent);

}  // namespace xml
