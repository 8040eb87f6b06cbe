/*
 * Gives stream defaults built only on the abstract Read, Write and Seek: the size by seeking, and
 * all-or-nothing buffer moves.
 */
#include "xml/io/Streams.h"

#include "xml/debug/Errors.h"

namespace xml {

int32_t TStream::Size() {
  const int32_t Pos = Seek(0, soFromCurrent);
  const int32_t Result = Seek(0, soFromEnd);
  // Restoring the saved position leaves the stream where it was.
  Seek(Pos, soFromBeginning);
  return Result;
}

void TStream::SetSize(int32_t /*NewSize*/) {}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

}  // namespace xml
