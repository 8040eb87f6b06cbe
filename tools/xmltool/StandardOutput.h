#pragma once
// Bytes to standard output exactly as given: no line-end translation on any platform.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "xml/io/Streams.h"

namespace xmltool {

// Writes ACount bytes and flushes; false when standard output did not take them all.
bool WriteStandardOutput(const void* ABytes, size_t ACount);

// Standard output as a stream, for output written piece by piece (a save): the pieces are
// gathered and go out in large writes, so that memory use does not grow with the output.
class TStandardOutputStream : public xml::TStream {
 public:
  TStandardOutputStream();
  const char* ClassName() const override { return "TStandardOutputStream"; }

  int32_t Read(void* /*Buffer*/, int32_t /*Count*/) override { return 0; }
  // Returns Count, or 0 once standard output refused bytes (Failed), which makes WriteBuffer
  // raise EWriteError.
  int32_t Write(const void* Buffer, int32_t Count) override;
  // Reports the bytes taken so far (up to the 32-bit limit); there is nowhere else to go.
  int32_t Seek(int32_t Offset, uint16_t Origin) override;

  // Sends what is gathered; false when standard output did not take everything written.
  bool Flush();
  bool Failed() const { return FFailed; }

 private:
  std::unique_ptr<char[]> FBuffer;
  size_t FPending = 0;
  int64_t FWritten = 0;
  bool FFailed = false;
};

}  // namespace xmltool
