#pragma once
// TByteSink: where written markup goes. The writers of xml/writing put bytes into a sink; the
// encoding writer of a save is one (it converts as the bytes pass), and TStreamSink makes any
// stream one.
#include <cstdint>

#include "xml/io/Streams.h"

namespace xml {

class TByteSink {
 public:
  virtual ~TByteSink() = default;

  // Takes Count bytes, all of them, or raises (EWriteError).
  virtual void Put(const void* Bytes, int32_t Count) = 0;
  // Whether what the sink makes of the bytes depends on where one Put ends and the next begins
  // (a converter that reports a substitution once per call). A writer then puts each name and
  // value in a call of its own; other sinks take larger batches.
  virtual bool CallBoundariesMatter() const { return false; }
  // The bytes taken so far, as progress reports give them.
  virtual int64_t Position() const = 0;
};

// A stream as a sink: each Put is one WriteBuffer at the stream's position. The stream is not
// owned and must outlive the sink.
class TStreamSink : public TByteSink {
 public:
  explicit TStreamSink(TStream& AStream) : FStream(AStream) {}

  void Put(const void* Bytes, int32_t Count) override { FStream.WriteBuffer(Bytes, Count); }
  int64_t Position() const override { return FStream.Position(); }

 private:
  TStream& FStream;
};

}  // namespace xml
