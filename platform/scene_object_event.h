#pragma once
// A handler list configured in a scene: each entry names a public operation
// of a component. Running the list calls the entries in configured order,
// synchronously; an operation that takes a scene object receives the
// argument (which may be null), one that takes nothing drops it.
//
// Entries are resolved when the scene is built: naming an operation that
// the component does not offer throws at once, with the names involved.
#include <string_view>
#include <vector>

#include "platform/operation.h"

namespace wm {

class Component;
class SceneObject;

class SceneObjectEvent {
 public:
  /// Adds `target`'s operation `operation`; throws std::logic_error if it has none by that name.
  SceneObjectEvent& Add(Component& target, std::string_view operation);
  void Invoke(SceneObject* arg) const;
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    Component* target;
    const Operation* op;
  };
  std::vector<Entry> entries_;
};

}  // namespace wm
