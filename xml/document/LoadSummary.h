#pragma once
// TXmlLoadSummary: what the last load of a document reported, for a program that must tell a
// clean load from a repaired or a failed one without listening on the debug channel. The
// document fills it from the messages that pass its debug channel while a load runs.
#include <array>
#include <cstdint>

#include "xml/base/Types.h"
#include "xml/debug/Debug.h"

namespace xml {

// One message of a load and where the reading stood when it was posted.
struct TXmlLoadMessage {
  bool Present = false;  // false: there was no such message, and the rest is empty
  Utf8String Text;
  // The line (the first is 1; the messages themselves count from 0) and the byte offset in the
  // decoded UTF-8 text (from 0) of the read position when the message was posted. Both are 0
  // for a message of the binary form, which has no lines.
  int64_t Line = 0;
  int64_t Position = 0;
};

struct TXmlLoadSummary {
  // Messages per level, indexed by TWarnStyle.
  std::array<int32_t, 4> Counts{};
  // The first message at wsWarn and the first at wsFail.
  TXmlLoadMessage FirstWarning;
  TXmlLoadMessage FirstFailure;
  // The first of the two in the order they were posted: where the trouble began.
  TXmlLoadMessage FirstProblem;

  int32_t Count(TWarnStyle AStyle) const { return Counts[AStyle]; }
  // Something could not be read: the document may lack part of what the source holds.
  bool Failed() const { return Counts[wsFail] > 0; }
  // The source was malformed or was repaired, or something could not be read.
  bool Warned() const { return Counts[wsWarn] > 0 || Failed(); }
  // Nothing above wsHint was reported.
  bool Clean() const { return !Warned(); }
};

}  // namespace xml
