/*
 * Carries debug messages from the object that posts them to a handler: a persistent passes each
 * message to its owning component, and a component climbs its owner chain. Assigning one
 * persistent to another is refused.
 */
#include "xml/debug/Debug.h"

#include <string>

#include "xml/debug/Errors.h"

namespace xml {

void TDebugComponent::DoDebugOut(TObject* Sender, TWarnStyle WarnStyle,
                                 const Utf8String& AMessage) {
  TComponent* Current = this;
  while (auto* Component = dynamic_cast<TDebugComponent*>(Current)) {
    if (Component->FOnDebugOut) {
      Component->FOnDebugOut(Sender, WarnStyle, AMessage);
      return;
    }
    Current = Component->Owner();
  }
}

void TDebugPersistent::Assign(TDebugPersistent* Source) {
  const std::string SourceName = Source ? Source->ClassName() : "nil";
  throw EConvertError("Cannot assign a " + SourceName + " to a " + ClassName());
}

void TDebugPersistent::DoDebugOut(TObject* Sender, TWarnStyle WarnStyle,
                                  const Utf8String& AMessage) {
  // Without an owner the message is dropped.
  if (FOwner) FOwner->DoDebugOut(Sender, WarnStyle, AMessage);
}

}  // namespace xml
