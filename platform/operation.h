#pragma once
// Named public operations. Handler lists configured in a scene (event
// listeners, buttons, animation events) call a component's operations by
// name. A component lists them once per class:
//
//   std::span<const Operation> Operations() const override {
//     static const Operation ops[] = {
//       WM_OP_OBJ(Matching, CheckForMatches),  // void CheckForMatches(SceneObject*)
//       WM_OP(Hinting, MoveMade),              // void MoveMade()
//     };
//     return ops;
//   }
#include <span>
#include <string_view>

namespace wm {

class Component;
class SceneObject;

struct Operation {
  enum class Takes { Nothing, SceneObject };
  std::string_view name;
  Takes takes;
  void (*call)(Component& self, SceneObject* arg);
};

}  // namespace wm

/// An operation that takes nothing; a scene object passed to it is dropped.
#define WM_OP(Class, Method)                                                                   \
  ::wm::Operation {                                                                            \
    #Method, ::wm::Operation::Takes::Nothing, [](::wm::Component& c, ::wm::SceneObject*) {     \
      static_cast<void>(static_cast<void (Class::*)()>(&Class::Method));                       \
      static_cast<Class&>(c).Method();                                                         \
    }                                                                                          \
  }

/// An operation that takes one scene object (which may be null).
#define WM_OP_OBJ(Class, Method)                                                               \
  ::wm::Operation {                                                                            \
    #Method, ::wm::Operation::Takes::SceneObject, [](::wm::Component& c, ::wm::SceneObject* o) { \
      static_cast<void>(static_cast<void (Class::*)(::wm::SceneObject*)>(&Class::Method));                     \
      static_cast<Class&>(c).Method(o);                                                        \
    }                                                                                          \
  }
