#pragma once
// The one way tests record the debug channel: every message that reaches a component's handler is
// kept, with its sender, level and text, for the classes that report there.
#include <string>
#include <vector>

#include "xml/debug/Debug.h"

namespace xml {

struct TLoggedMessage {
  TObject* Sender;
  TWarnStyle Style;
  Utf8String Text;

  // "level: text", as a test lists messages.
  std::string Line() const { return std::string(cWarnStyleNames[Style]) + ": " + Text; }
};

// What a test expects of a message it does not check the sender of.
struct TExpectedMessage {
  TWarnStyle Style;
  std::string Text;
};

// A handler that keeps every message it receives in AInto.
inline TDebugEvent RecordInto(std::vector<TLoggedMessage>& AInto) {
  return [&AInto](TObject* Sender, TWarnStyle Style, const Utf8String& Text) {
    AInto.push_back({Sender, Style, Text});
  };
}

// Keeps every message that reaches AComponent (a document, a symbol table) in AInto, in place of
// the component's handler.
inline std::vector<TLoggedMessage>& RecordMessages(TDebugComponent& AComponent,
                                                   std::vector<TLoggedMessage>& AInto) {
  AComponent.SetOnDebugOut(RecordInto(AInto));
  return AInto;
}

// A component of its own that keeps what reaches it: the owner for objects that post their
// messages to one (a parser, a writer, a symbol table).
class TMessageLog : public TDebugComponent {
 public:
  explicit TMessageLog(TComponent* AOwner = nullptr) : TDebugComponent(AOwner) {
    RecordMessages(*this, Messages);
  }

  std::vector<TLoggedMessage> Messages;
};

}  // namespace xml
