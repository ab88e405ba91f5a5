#pragma once
// The arithmetic of the copy cache, without SDL: the angle steps a turned
// picture is held to, the box of a turned copy, and which kept copies leave
// first when the memory budget is full.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wm {

/// The whole degrees a picture w x h pixels turns in. Each new angle is a
/// new copy to make, so a picture is held to the coarsest step at which its
/// corners move at most a few pixels from one held angle to the next:
/// small pictures (a tumbling pill) turn in steps of up to 6 degrees, big
/// ones (a figure's body) by single degrees and stay smooth. Always a
/// divisor of 360, so every held angle comes round again.
int TurnStep(int w, int h);

/// `degrees` (clockwise, any value) rounded to the picture's step, in (-180, 180].
int HeldAngle(double degrees, int w, int h);

/// The box a w x h picture turned by `degrees` fills, with a pixel of room
/// on each side for the smoothed edge.
void TurnedBox(int w, int h, int degrees, int& bw, int& bh);

/// Values kept within a byte budget; when a new one does not fit, the least
/// recently used leave first. A value bigger than the whole budget is still
/// kept (alone), so a picture is never refused for its size.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruBudget {
 public:
  explicit LruBudget(size_t budgetBytes) : budget_(budgetBytes) {}

  /// The value for `key`, now the most recently used; null when not kept.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }
  /// Keeps `value` for `key` (not kept yet), first dropping the least
  /// recently used until `bytes` more fit. Returns how many were dropped.
  size_t Insert(const Key& key, Value value, size_t bytes) {
    size_t dropped = 0;
    while (!order_.empty() && bytes_ + bytes > budget_) {
      Drop(std::prev(order_.end()));
      ++dropped;
    }
    order_.push_front(Node{key, std::move(value), bytes});
    index_[key] = order_.begin();
    bytes_ += bytes;
    return dropped;
  }
  /// Takes the value for `key` out (null when not kept).
  std::optional<Value> Take(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    std::optional<Value> out{std::move(it->second->value)};
    Drop(it->second);
    return out;
  }

  /// Drops the least recently used while `pred(key, value)` holds of them,
  /// each told to `onDrop(key, value)` first.
  template <class Pred, class OnDrop>
  void DropOldestWhile(Pred pred, OnDrop onDrop) {
    while (!order_.empty()) {
      auto last = std::prev(order_.end());
      if (!pred(static_cast<const Key&>(last->key), static_cast<const Value&>(last->value))) return;
      onDrop(static_cast<const Key&>(last->key), static_cast<const Value&>(last->value));
      Drop(last);
    }
  }
  /// Drops every value whose key satisfies `pred`.
  template <class Pred>
  void EraseIf(Pred pred) {
    for (auto it = order_.begin(); it != order_.end();) {
      auto next = std::next(it);
      if (pred(it->key)) Drop(it);
      it = next;
    }
  }
  void Clear() {
    order_.clear();
    index_.clear();
    bytes_ = 0;
  }
  size_t bytes() const { return bytes_; }
  size_t size() const { return order_.size(); }
  size_t budget() const { return budget_; }
  /// A new budget; what no longer fits leaves as the next values come in.
  void SetBudget(size_t budgetBytes) { budget_ = budgetBytes; }
  /// The keys from the most to the least recently used.
  std::vector<Key> Keys() const {
    std::vector<Key> out;
    for (const Node& n : order_) out.push_back(n.key);
    return out;
  }

 private:
  struct Node {
    Key key;
    Value value;
    size_t bytes;
  };
  void Drop(typename std::list<Node>::iterator it) {
    bytes_ -= it->bytes;
    index_.erase(it->key);
    order_.erase(it);
  }

  size_t budget_;
  size_t bytes_ = 0;
  std::list<Node> order_;  // most recently used first
  std::unordered_map<Key, typename std::list<Node>::iterator, Hash> index_;
};

/// Turned copies in two tiers, so that what never comes back to an angle
/// keeps no more than the screen shows. A new copy is on trial, and leaves
/// once it has not been drawn for kTrialDraws draws. A copy that comes back,
/// drawn again after a draw without it or made again within kReturnDraws
/// draws of leaving the trial, is kept in the other tier, within its budget,
/// least recently drawn out first. So a figure swinging to and fro turns
/// each of its angles at most twice and then keeps them, while pills
/// tumbling past, which meet each angle once, hold only the copies of the
/// last few frames.
template <class Key, class Value, class Hash = std::hash<Key>>
class TurnedTiers {
 public:
  static constexpr uint64_t kTrialDraws = 4;
  static constexpr uint64_t kReturnDraws = 180;

  explicit TurnedTiers(size_t keptBudget) : kept_(keptBudget), trial_(SIZE_MAX) {}
  void SetKeptBudget(size_t bytes) { kept_.SetBudget(bytes); }

  /// The value for `key`, drawn in draw `serial`; null when not kept.
  Value* Find(const Key& key, uint64_t serial) {
    Roll(serial);
    if (Slot* s = kept_.Find(key)) return Use(*s, serial);
    Slot* s = trial_.Find(key);
    if (!s) return nullptr;
    if (s->lastUsed + 1 >= serial) return Use(*s, serial);
    std::optional<Slot> back = trial_.Take(key);  // back after a draw without it
    const size_t bytes = back->bytes;
    kept_.Insert(key, std::move(*back), bytes);
    return Use(*kept_.Find(key), serial);
  }
  /// Keeps `value` (`bytes` big) for `key`, not kept yet, made for draw `serial`.
  Value* Insert(const Key& key, Value value, size_t bytes, uint64_t serial) {
    Roll(serial);
    bool back = false;
    if (auto g = gone_.find(key); g != gone_.end()) {
      back = serial - g->second <= kReturnDraws;
      gone_.erase(g);
    }
    LruBudget<Key, Slot, Hash>& tier = back ? kept_ : trial_;
    tier.Insert(key, Slot{std::move(value), serial, bytes}, bytes);
    return &tier.Find(key)->value;
  }
  /// Drops every value whose key satisfies `pred`, and forgets that it left.
  template <class Pred>
  void EraseIf(Pred pred) {
    kept_.EraseIf(pred);
    trial_.EraseIf(pred);
    for (auto it = gone_.begin(); it != gone_.end();) it = pred(it->first) ? gone_.erase(it) : std::next(it);
  }
  void Clear() {
    kept_.Clear();
    trial_.Clear();
    gone_.clear();
  }
  size_t bytes() const { return kept_.bytes() + trial_.bytes(); }
  size_t keptBytes() const { return kept_.bytes(); }

 private:
  struct Slot {
    Value value;
    uint64_t lastUsed = 0;
    size_t bytes = 0;
  };
  static Value* Use(Slot& s, uint64_t serial) {
    s.lastUsed = serial;
    return &s.value;
  }
  /// A new draw: the trial's copies not drawn lately leave, remembered a while.
  void Roll(uint64_t serial) {
    if (serial == now_) return;
    now_ = serial;
    trial_.DropOldestWhile([serial](const Key&, const Slot& s) { return s.lastUsed + kTrialDraws < serial; },
                           [this](const Key& k, const Slot& s) { gone_[k] = s.lastUsed; });
    if (serial % 64 != 0) return;
    for (auto it = gone_.begin(); it != gone_.end();)
      it = serial - it->second > kReturnDraws ? gone_.erase(it) : std::next(it);
  }

  LruBudget<Key, Slot, Hash> kept_, trial_;
  uint64_t now_ = 0;
  std::unordered_map<Key, uint64_t, Hash> gone_;  // left the trial: the draw it was last drawn in
};

}  // namespace wm
