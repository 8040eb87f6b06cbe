#pragma once
// What a file replacement (FileReplace.h) needs from the operating system, implemented once per
// platform (FileReplace_*.cpp). Internal to the library.
#include <cstddef>
#include <memory>

#include "xml/base/Types.h"

namespace xml::detail {

// The file a replacement writes to: a new file beside the target, or the target itself when that
// is a device or a named pipe. Destroying it without Commit removes a new file.
class TReplacementTarget {
 public:
  virtual ~TReplacementTarget() = default;
  // All ACount bytes, or EWriteError.
  virtual void Write(const char* ABytes, size_t ACount) = 0;
  // The new file reaches the disk and takes the target's place; a target written directly is
  // closed. EWriteError on failure.
  virtual void Commit() = 0;
  virtual bool InPlace() const = 0;
};

// Raises EFCreateError when nothing can be written for AFileName.
std::unique_ptr<TReplacementTarget> PlatformOpenReplacement(const Utf8String& AFileName);

}  // namespace xml::detail
