/*
 * Holds a copy of the board as a player sees it and plays swaps forward on that copy, leaving the
 * engine's tiles alone. A board comes from the running scene or from a plain grid; cells refer to
 * each other by index, with a negative link meaning no neighbour. Playing a swap repeats one
 * cycle: gather the groups, widen them by bombs, clear or thaw, then let tiles fall, which yields
 * the places to test next. That changes the copy, so comparing several moves takes a fresh copy
 * for each.
 */
#include "app/lib/visible_board.h"

#include <algorithm>

#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "rules/target_controller.h"

namespace wm {
namespace {

// Keeps arrival order as well as uniqueness: AddBombLines walks its list by index while this
// appends to it.
void AddUnique(std::vector<size_t>& list, size_t i) {
  if (std::find(list.begin(), list.end(), i) == list.end()) list.push_back(i);
}

// An unknown tile has no kind and so matches nothing, but it still fills its place, falls and can
// be cleared by a bomb.
bool HoldsTile(const VisibleBoard::Cell& c) { return c.kind || c.unknown; }

}  // namespace

// Row 0 is the top: in a 3 by 3 grid the cell at column 0, row 0 links only below and right.
// controllers_ stays empty, which Fall takes to mean that no place lacks a cell.
VisibleBoard VisibleBoard::Grid(int cols, int rows) {
  VisibleBoard b;
  b.cols_ = cols;
  const size_t n = static_cast<size_t>(cols * rows);
  b.cells_.assign(n, Cell{});
  b.links_.assign(n, Links{});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Links& l = b.links_[b.IndexOf(c, r)];
      if (r > 0) l.above = static_cast<int>(b.IndexOf(c, r - 1));
      if (r + 1 < rows) l.below = static_cast<int>(b.IndexOf(c, r + 1));
      if (c > 0) l.left = static_cast<int>(b.IndexOf(c - 1, r));
      if (c + 1 < cols) l.right = static_cast<int>(b.IndexOf(c + 1, r));
    }
  return b;
}

VisibleBoard VisibleBoard::Read(Engine& engine) {
  const auto cells = engine.FindAll<TileCellController>();
  int cols = 0, rows = 0;
  // The highest column and row in use set the size: cells up to column 6 and row 8 give a grid of
  // 7 by 9.
  for (const TileCellController* c : cells) {
    cols = std::max(cols, c->col + 1);
    rows = std::max(rows, c->row + 1);
  }
  VisibleBoard b;
  b.cols_ = cols;
  const size_t n = static_cast<size_t>(cols * rows);
  b.cells_.assign(n, Cell{});
  b.links_.assign(n, Links{});
  b.controllers_.assign(n, nullptr);
  // A grid place without a cell keeps no links, so nothing reaches it.
  auto index = [&b](const TileCellController* c) { return c ? static_cast<int>(b.IndexOf(c->col, c->row)) : -1; };
  for (TileCellController* c : cells) {
    const size_t i = b.IndexOf(c->col, c->row);
    b.controllers_[i] = c;
    b.links_[i] = {index(c->above), index(c->below), index(c->left), index(c->right)};
    if (const TileController* t = c->GetTile()) {
      Cell& v = b.cells_[i];
      v.kind = t->GetTileKind();
      v.picture = t->tileImage ? t->tileImage->sprite : nullptr;
      v.frozen = t->IsFrozen();
      v.bomb = t->IsBomb();
    }
  }
  // The counters as their labels and pictures show them; a tile already on
  // its way to a counter is visible too and will use up part of its count.
  for (const TargetController* t : engine.FindAll<TargetController>()) {
    Counter k;
    k.wants = t->targetImage ? t->targetImage->sprite : nullptr;
    // Children of the counter's picture are taken as tiles in flight: a count of 5 with 2 children
    // leaves 3 still needed.
    const int inFlight = t->targetImage ? static_cast<int>(t->targetImage->object().childCount()) : 0;
    k.needs = std::max(0, t->currentCount - inFlight);
    b.counters_.push_back(k);
  }
  return b;
}

// Also true without counters, so Play never reports such a board as cured by a move.
bool VisibleBoard::AllCountersDone() const {
  for (const Counter& k : counters_)
    if (k.needs > 0) return false;
  return true;
}

// Unknown tiles have a null kind and fail here, so no run is ever built on a refill nobody has
// seen.
bool VisibleBoard::Matches(int a, int b) const {
  if (a < 0 || b < 0) return false;
  const Tile* x = cells_[static_cast<size_t>(a)].kind;
  const Tile* y = cells_[static_cast<size_t>(b)].kind;
  return x && y && x->Matches(y);
}

// Runs grow pairwise, neighbour to neighbour, as on the real board: a
// two-colour pill can join two pills that do not match each other.
int VisibleBoard::RunLength(size_t i, bool vertical) const {
  // Counts the cell itself, then walks both ways; an empty cell therefore also gives 1.
  int n = 1;
  for (int c = static_cast<int>(i);;) {
    const int next = vertical ? links_[static_cast<size_t>(c)].above : links_[static_cast<size_t>(c)].left;
    if (!Matches(c, next)) break;
    ++n;
    c = next;
  }
  for (int c = static_cast<int>(i);;) {
    const int next = vertical ? links_[static_cast<size_t>(c)].below : links_[static_cast<size_t>(c)].right;
    if (!Matches(c, next)) break;
    ++n;
    c = next;
  }
  return n;
}

// Adds nothing for a run shorter than three; otherwise walks the same way as RunLength, so both
// agree on where the run ends.
void VisibleBoard::AddRun(size_t i, bool vertical, std::vector<size_t>& out) const {
  if (RunLength(i, vertical) < 3) return;
  AddUnique(out, i);
  for (int c = static_cast<int>(i);;) {
    const int next = vertical ? links_[static_cast<size_t>(c)].above : links_[static_cast<size_t>(c)].left;
    if (!Matches(c, next)) break;
    AddUnique(out, static_cast<size_t>(next));
    c = next;
  }
  for (int c = static_cast<int>(i);;) {
    const int next = vertical ? links_[static_cast<size_t>(c)].below : links_[static_cast<size_t>(c)].right;
    if (!Matches(c, next)) break;
    AddUnique(out, static_cast<size_t>(next));
    c = next;
  }
}

// The group stays empty when i is in no run. For an L of two runs of three sharing a corner, any
// of its five cells finds all five: its own run leads to the corner, and the corner's crossing run
// to the rest.
void VisibleBoard::GroupAt(size_t i, std::vector<size_t>& group) const {
  // Breadth first over runs, following each member's crossing run.
  std::vector<size_t> queue{i}, runs;
  for (size_t head = 0; head < queue.size(); ++head) {
    runs.clear();
    AddRun(queue[head], true, runs);
    AddRun(queue[head], false, runs);
    for (size_t x : runs) {
      if (std::find(group.begin(), group.end(), x) != group.end()) continue;
      group.push_back(x);
      queue.push_back(x);
    }
  }
}

void VisibleBoard::AddBombLines(std::vector<size_t>& group) const {
  // A bomb clears its row and column, and every bomb on them goes off too.
  std::vector<size_t> bombs;
  for (size_t c : group)
    if (cells_[c].bomb && HoldsTile(cells_[c])) bombs.push_back(c);
  // Goes by index because bombs found on the way are appended to this list and get their turn
  // later, which makes the chain reaction.
  for (size_t b = 0; b < bombs.size(); ++b) {
    const size_t from = bombs[b];
    for (int dir = 0; dir < 4; ++dir) {
      for (int c = static_cast<int>(from);;) {
        const Links& l = links_[static_cast<size_t>(c)];
        c = dir == 0 ? l.above : dir == 1 ? l.below : dir == 2 ? l.left : l.right;
        if (c < 0) break;
        const size_t x = static_cast<size_t>(c);
        // A gap does not stop the blast; only the end of the links does.
        if (!HoldsTile(cells_[x])) continue;
        AddUnique(group, x);
        if (cells_[x].bomb) AddUnique(bombs, x);
      }
    }
  }
}

// Tries the swap in place and undoes it, so the board is unchanged on return. Whether i and j are
// neighbours is not checked here.
bool VisibleBoard::SwapMakesRun(size_t i, size_t j) {
  const Cell &a = cells_[i], &b = cells_[j];
  if (!a.kind || !b.kind || a.frozen || b.frozen) return false;
  std::swap(cells_[i], cells_[j]);
  const bool run = RunLength(i, true) >= 3 || RunLength(i, false) >= 3 || RunLength(j, true) >= 3 ||
                   RunLength(j, false) >= 3;
  std::swap(cells_[i], cells_[j]);
  return run;
}

// Appends to moved without clearing it, since Play has already put the thawed places there.
void VisibleBoard::Fall(std::vector<size_t>& moved) {
  // Column by column from the bottom. A frozen tile stays put and nothing
  // passes it, so each stretch between frozen tiles settles on its own; only
  // the top stretch is refilled, with pills not seen yet.
  std::vector<size_t> column, stretch;
  for (size_t bottom = 0; bottom < cells_.size(); ++bottom) {
    if (links_[bottom].below >= 0) continue;
    if (controllers_.size() == cells_.size() && !controllers_[bottom]) continue;  // no cell here
    column.clear();
    for (int c = static_cast<int>(bottom); c >= 0; c = links_[static_cast<size_t>(c)].above)
      column.push_back(static_cast<size_t>(c));
    size_t start = 0;
    // Runs one step past the end so that the stretch above the last frozen tile is settled too.
    for (size_t k = 0; k <= column.size(); ++k) {
      const bool top = k == column.size();
      if (!top && !(cells_[column[k]].frozen && HoldsTile(cells_[column[k]]))) continue;
      size_t to = start;
      for (size_t from = start; from < k; ++from) {
        const Cell c = cells_[column[from]];
        if (!HoldsTile(c)) continue;
        // Places are numbered from the bottom: with tiles at 0 and 2 and a gap at 1, the tile at 2
        // moves to 1. Unknown tiles move too but are not reported, as they cannot match.
        if (from != to) {
          cells_[column[to]] = c;
          cells_[column[from]] = Cell{};
          if (c.kind) moved.push_back(column[to]);
        }
        ++to;
      }
      for (; to < k; ++to) {
        cells_[column[to]] = Cell{};
        // Below a frozen tile the freed places stay empty; in the top stretch they become unknown
        // tiles.
        cells_[column[to]].unknown = top;
      }
      start = k + 1;
    }
  }
}

// The swap is made unchecked and stays even if nothing matches; waves is then 0.
VisibleBoard::Outcome VisibleBoard::Play(size_t i, size_t j, bool cascade) {
  Outcome out;
  const bool wasCured = counters_.empty() || AllCountersDone();
  std::swap(cells_[i], cells_[j]);
  std::vector<size_t> pending{i, j}, resolve, group;
  constexpr int kMaxWaves = 40;  // a bound only; a finite board settles long before
  while (out.waves < kMaxWaves) {
    resolve.clear();
    // Every group is gathered before anything is cleared, so two groups formed by the same swap
    // both count in one wave.
    for (size_t p : pending) {
      if (std::find(resolve.begin(), resolve.end(), p) != resolve.end()) continue;
      group.clear();
      GroupAt(p, group);
      if (group.empty()) continue;
      AddBombLines(group);
      for (size_t g : group) AddUnique(resolve, g);
    }
    if (resolve.empty()) break;
    ++out.waves;
    pending.clear();
    for (size_t c : resolve) {
      Cell& x = cells_[c];
      if (!HoldsTile(x)) continue;
      if (x.frozen) {  // thaws and stays
        x.frozen = false;
        ++out.thawed;
        // A thawed tile may now be part of a new run, so its place is tested again in the next
        // wave.
        pending.push_back(c);
        continue;
      }
      for (Counter& k : counters_) {
        // A tile counts for the first counter that shows its picture and still needs some, and for
        // no other.
        if (k.needs > 0 && x.picture && k.wants == x.picture) {
          --k.needs;
          ++out.taken;
          break;
        }
      }
      ++out.cleared;
      x = Cell{};
    }
    // Without cascade the board is left after the first wave with its gaps open.
    if (!cascade) break;
    Fall(pending);
  }
  out.cured = !wasCured && AllCountersDone();
  return out;
}

}  // namespace wm
