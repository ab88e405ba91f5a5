#pragma once
// The arithmetic of the copy cache, without SDL: the angle steps a turned
// picture is held to, the box of a turned copy, and which kept copies leave
// first when the memory budget is full.
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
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

}  // namespace wm
