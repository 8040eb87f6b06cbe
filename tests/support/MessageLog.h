#pragma once
// A debug component that keeps every message it receives, for tests of the classes that report
// on the debug channel.
#include <vector>

#include "xml/debug/Debug.h"

namespace xml {

struct TLoggedMessage {
  TObject* Sender;
  TWarnStyle Style;
  Utf8String Text;
};

class TMessageLog : public TDebugComponent {
 public:
  TMessageLog() {
    SetOnDebugOut([this](TObject* Sender, TWarnStyle Style, const Utf8String& Text) {
      Messages.push_back({Sender, Style, Text});
    });
  }

  std::vector<TLoggedMessage> Messages;
};

}  // namespace xml
