/*
 * Finishes ReadNonBlank by skipping on while the byte found is still a blank up to 0x20, and
 * gathers every skipped run into Blanks.
 */
#include "xml/reading/ReadingSupport.h"

namespace xml::detail {

char ReadNonBlankSlow(TXmlParser& P, Utf8String& Blanks, bool& ARead) {
  int64_t Before = P.Position();
  char C = P.NextCharSkipBlanks(Blanks);
  // A byte was taken only if the position moved past the skipped blanks.
  ARead = P.Position() - Before > static_cast<int64_t>(Blanks.size());
  Utf8String More;
  while (ARead && IsBlankByte(C)) {
    Blanks += C;
    Before = P.Position();
    C = P.NextCharSkipBlanks(More);
    Blanks += More;
    ARead = P.Position() - Before > static_cast<int64_t>(More.size());
  }
  return C;
}

}  // namespace xml::detail
