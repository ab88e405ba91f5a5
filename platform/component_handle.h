#pragma once
// A weak handle to a component: for a callback or a task that may outlive
// what it acts on. It reads as gone from the moment the component is
// destroyed (its OnDestroyed has run: at the end of the frame in which its
// object was destroyed, at once for DestroyImmediate and scene loads), and a
// component made later in the same slot does not bring it back.
#include "platform/component_slots.h"
#include "platform/engine.h"

namespace wm {

template <class T>
class Handle {
 public:
  Handle() = default;
  explicit Handle(T& c) : engine_(&c.engine()), id_(c.id()) {}

  /// The component, or null when it is gone (or the handle names nothing).
  T* get() const { return engine_ ? static_cast<T*>(engine_->componentSlots().Find(id_)) : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  ComponentId id() const { return id_; }

 private:
  const Engine* engine_ = nullptr;
  ComponentId id_;
};

}  // namespace wm
