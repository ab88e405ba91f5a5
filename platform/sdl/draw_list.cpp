/*
 * Gives each drawn thing a key and a pixel box, then compares two frames' lists of them to find
 * what to repaint. The comparison sees only keys, boxes and list order, never pixels, so both
 * lists need keys built the same way. Matching comes first, then clipping to the bounds, then
 * merging.
 */
#include "platform/sdl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/hash.h"

namespace wm {

bool MakeDrawItem(uint64_t key, const Affine& m, float l, float b, float r, float t, const IRect& clip,
                  DrawItem& out) {
  return MakeDrawItem(key, m.Bounds(l, b, r, t), clip, out);
}

bool MakeDrawItem(uint64_t key, const FRect& f, const IRect& clip, DrawItem& out) {
  const float x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
  // Two pixels of margin: filtering and rounding may touch a pixel beyond the quad.
  const int ix0 = static_cast<int>(std::floor(x0)) - 2, iy0 = static_cast<int>(std::floor(y0)) - 2;
  const IRect box{ix0, iy0, static_cast<int>(std::ceil(x1)) + 2 - ix0, static_cast<int>(std::ceil(y1)) + 2 - iy0};
  if (!Intersect(box, clip, out.box)) return false;
  Hasher k;
  k.Word(key);
  // The 32-bit cast keeps a negative clip.y from sign-extending over the half that holds clip.x.
  k.Word(static_cast<uint64_t>(clip.x) << 32 | static_cast<uint32_t>(clip.y));
  k.Word(static_cast<uint64_t>(clip.w) << 32 | static_cast<uint32_t>(clip.h));
  out.key = k.h;
  return true;
}

std::vector<IRect> DamageBetween(const std::vector<DrawItem>& prev, const std::vector<DrawItem>& cur,
                                 const IRect& bounds, size_t maxRects) {
  std::vector<IRect> dirty;
  std::unordered_map<uint64_t, std::vector<size_t>> unmatched;  // key -> old indices, latest first
  unmatched.reserve(prev.size());
  // Filled from the end so that back() is the earliest old index: items sharing a key pair up in
  // drawing order.
  for (size_t i = prev.size(); i-- > 0;) unmatched[prev[i].key].push_back(i);
  std::vector<bool> used(prev.size(), false);
  long maxOld = -1;
  for (const DrawItem& item : cur) {
    auto it = unmatched.find(item.key);
    if (it == unmatched.end() || it->second.empty()) {
      dirty.push_back(item.box);
      continue;
    }
    const size_t old = it->second.back();
    it->second.pop_back();
    used[old] = true;
    // Old A B C drawn now as B A C: B matches index 1, then A matches 0, below maxOld, so A's box
    // is dirty; C at 2 is not.
    if (static_cast<long>(old) < maxOld) dirty.push_back(item.box);
    maxOld = std::max(maxOld, static_cast<long>(old));
  }
  for (size_t i = 0; i < prev.size(); ++i)
    if (!used[i]) dirty.push_back(prev[i].box);

  // Clip to the bounds, drop the empty ones, then merge: overlapping or
  // nearly adjacent rectangles first, then the cheapest pairs until few remain.
  std::vector<IRect> rects;
  for (const IRect& r : dirty) {
    IRect c;
    if (Intersect(r, bounds, c)) rects.push_back(c);
  }
  bool merged = true;
  while (merged && rects.size() > 1) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
        const IRect u = Union(rects[i], rects[j]);
        // Two 10x10 boxes 40 pixels apart join into 60x10, as 600 is within 200 + 4096. Each join
        // restarts the scan, since the grown rectangle may now reach one already passed over.
        if (u.Area() <= rects[i].Area() + rects[j].Area() + 64 * 64) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<long>(j));
          merged = true;
        }
      }
  }
  while (rects.size() > maxRects) {
    size_t bi = 0, bj = 1;
    long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const long cost = Union(rects[i], rects[j]).Area() - rects[i].Area() - rects[j].Area();
        if (best < 0 || cost < best) {
          best = cost;
          bi = i;
          bj = j;
        }
      }
    rects[bi] = Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<long>(bj));
  }
  long total = 0;
  for (const IRect& r : rects) total += r.Area();
  // Overlap between rectangles counts twice here. With bounds of 10000 pixels, a total of 6000
  // keeps the rectangles and 6001 gives the bounds.
  if (total * 10 > bounds.Area() * 6) return {bounds};  // most of it: one pass is cheaper
  return rects;
}

}  // namespace wm
