#pragma once
// The debug-message channel: every class of the library posts the conditions it can live with
// (malformed input, refused settings) here instead of raising them. A message climbs from the
// object that posts it to the first component on its owner chain that has a handler.
#include <functional>

#include "xml/base/Types.h"

namespace xml {

enum TWarnStyle : uint8_t { wsInfo, wsHint, wsWarn, wsFail };

// Display names of the levels, indexed by TWarnStyle.
inline constexpr const char* cWarnStyleNames[] = {"info", "hint", "warn", "fail"};

// The common root of the library's objects; lets a message handler tell who sent a message.
class TObject {
 public:
  virtual ~TObject() = default;
  virtual const char* ClassName() const { return "TObject"; }
};

using TDebugEvent =
    std::function<void(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage)>;

// A component with an optional owner; the owner is not owned.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner = nullptr) : FOwner(AOwner) {}
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }

 protected:
  TComponent* FOwner;
};

class TDebugComponent : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TDebugComponent"; }

  const TDebugEvent& OnDebugOut() const { return FOnDebugOut; }
  void SetOnDebugOut(TDebugEvent AValue) { FOnDebugOut = std::move(AValue); }

  // Hands the message to the first component with a handler, starting with this one and
  // climbing the owner chain while it consists of debug components; drops it when none has one.
  virtual void DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage);

 protected:
  TDebugEvent FOnDebugOut;
};

// The base of objects that live inside a component (nodes, the parser) and post their
// messages through it. FOwner is not owned.
class TDebugPersistent : public TObject {
 public:
  explicit TDebugPersistent(TDebugComponent* AOwner = nullptr) : FOwner(AOwner) {}
  const char* ClassName() const override { return "TDebugPersistent"; }

  TDebugComponent* DebugOwner() const { return FOwner; }

  // Copies Source into this object; the base knows no way and raises EConvertError.
  virtual void Assign(TDebugPersistent* Source);

  virtual void DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage);

 protected:
  TDebugComponent* FOwner;
};

}  // namespace xml
