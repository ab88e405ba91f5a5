#pragma once
// Which component holds which slot, so a component can be named by a small
// id that outlives it: the slot's index and its generation. A slot goes back
// to the free list when its component is destroyed, its generation one up,
// so an id taken before reads as gone and never as the slot's next holder.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wm {

class Component;

/// A component's id. Generation 0 is no component at all.
struct ComponentId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  friend bool operator==(ComponentId, ComponentId) = default;
};

class ComponentSlots {
 public:
  /// A slot for `c`: a free one if there is one (the last given back first).
  ComponentId Take(Component* c) {
    if (!free_.empty()) {
      const uint32_t slot = free_.back();
      free_.pop_back();
      slots_[slot].holder = c;
      return {slot, slots_[slot].generation};
    }
    slots_.push_back({c, 1});
    return {static_cast<uint32_t>(slots_.size() - 1), 1};
  }
  /// The component of `id` is gone. A slot whose generation has run out is
  /// retired rather than come round to an old id again.
  void Give(ComponentId id) {
    if (Find(id) == nullptr) return;
    Slot& s = slots_[id.slot];
    s.holder = nullptr;
    if (s.generation == UINT32_MAX) return;
    ++s.generation;
    free_.push_back(id.slot);
  }
  /// The component `id` names, or null when it is gone.
  Component* Find(ComponentId id) const {
    if (id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return s.generation == id.generation ? s.holder : nullptr;
  }
  /// Slots ever made (in use or free).
  std::size_t size() const { return slots_.size(); }

 private:
  struct Slot {
    Component* holder = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace wm
