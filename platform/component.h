#pragma once
// Components: the game's logic, attached to scene objects.
//
// Lifecycle hooks, in the order the engine calls them (see docs/architecture.md):
//   OnCreate      once, while the object (or the template copy it belongs to) is made
//   OnActivate    each time the component becomes enabled on an object active in hierarchy
//   OnFirstFrame  once, before the component's first OnFrame, in the first frame in
//                 which it is enabled and active
//   OnFrame       every frame while enabled and active
//   OnLateFrame   every frame while enabled and active, after animations
//   OnDeactivate  each time it stops being enabled-and-active (also before destruction)
//   OnDestroyed   once, when the object is removed
#include <cstdint>
#include <span>
#include <string_view>
#include <typeinfo>

#include "platform/component_slots.h"
#include "platform/operation.h"
#include "platform/task.h"

namespace wm {

class Engine;
class SceneObject;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  /// Switches the component's per-frame work on or off; fires OnActivate or
  /// OnDeactivate when that changes whether it is enabled-and-active.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  /// True once its object has been destroyed (now or at the end of the frame).
  bool IsDestroyed() const;
  /// Its id, for a weak handle (platform/component_handle.h).
  ComponentId id() const { return id_; }

  /// The operations that handler lists in scenes may call by name.
  virtual std::span<const Operation> Operations() const { return {}; }
  const Operation* FindOperation(std::string_view name) const;
  /// Human-readable type name for error messages.
  virtual std::string_view TypeName() const { return "Component"; }
  /// An interface, defined on a floor below the component's own, under which
  /// Engine::FindAll finds it as well as under its own type (or null).
  virtual const std::type_info* FoundAlsoAs() const { return nullptr; }

  /// Starts a frame task on this component; its first step runs at once.
  void StartTask(Task task);
  /// Ends every frame task of this component.
  void StopAllTasks();

 protected:
  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnFirstFrame() {}
  // The base versions tell the engine that the component has no such step,
  // so it stops calling them; an override should not call them.
  virtual void OnFrame() { noFrame_ = true; }
  virtual void OnLateFrame() { noLateFrame_ = true; }
  virtual void OnDeactivate() {}
  virtual void OnDestroyed() {}

 private:
  friend class Engine;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  uint64_t sequence_ = 0;   // creation order, the engine's stable order of components
  ComponentId id_;          // its slot, given back when it is destroyed
  bool enabled_ = true;
  bool created_ = false;    // OnCreate has run
  bool activated_ = false;  // OnActivate ran and OnDeactivate has not yet
  bool started_ = false;    // OnFirstFrame has run
  // Not activated: left out of the engine's list of first-frame, per-frame
  // or late steps until activated, so what is switched off costs no frame.
  bool parkedStart_ = false;
  bool parkedFrame_ = false;
  bool parkedLate_ = false;
  bool dead_ = false;       // destroyed; skipped by every phase
  bool noFrame_ = false;    // OnFrame is the base one: nothing to call
  bool noLateFrame_ = false;  // OnLateFrame is the base one
};

/// Declares TypeName() for a component class.
#define WM_COMPONENT(Class) \
  std::string_view TypeName() const override { return #Class; }

}  // namespace wm
