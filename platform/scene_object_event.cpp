/*
 * Resolves operation names to entries when a handler is added, so that Invoke only walks stored
 * pointers and does no lookup by name.
 */
#include "platform/scene_object_event.h"

#include <stdexcept>
#include <string>

#include "platform/component.h"
#include "platform/scene_object.h"

namespace wm {

SceneObjectEvent& SceneObjectEvent::Add(Component& target, std::string_view operation) {
  const Operation* op = target.FindOperation(operation);
  if (!op) {
    throw std::logic_error("handler list: component " + std::string(target.TypeName()) + " on object \"" +
                           target.object().name() + "\" has no public operation \"" + std::string(operation) +
                           "\" (add it to its Operations() table)");
  }
  // Duplicates are kept, so an operation added twice runs twice. Both pointers are borrowed and
  // must outlive the entry.
  entries_.push_back({&target, op});
  return *this;
}

void SceneObjectEvent::Invoke(SceneObject* arg) const {
  // Copy: a handler may change the list it was called from.
  const auto entries = entries_;
  // A handler added during the run waits for the next Invoke.
  for (const Entry& e : entries) e.op->call(*e.target, e.op->takes == Operation::Takes::SceneObject ? arg : nullptr);
}

}  // namespace wm
