#pragma once
// What a person sees of the board at rest — each cell's pill picture (and so
// its colours), the frozen and bomb marks, the target counters with the
// picture each wants and how many it still needs — and what a swap would do
// to it, as far as that can be told from the picture alone: the runs it
// makes, the bomb lines, the tiles the counters take, the thaws, the fall of
// the tiles left and the cascades among the tiles already seen. What falls in
// from the top is not visible, so the top cells a fall opens are left
// unknown; an unknown cell matches nothing.
#include <cstddef>
#include <vector>

namespace wm {

class Engine;
class TileCellController;
struct Sprite;
struct Tile;

class VisibleBoard {
 public:
  struct Cell {
    const Tile* kind = nullptr;        // the pill shown; null for an empty or unknown cell
    const Sprite* picture = nullptr;   // its picture, which the counters compare
    bool frozen = false;
    bool bomb = false;
    bool unknown = false;              // a refill that has not come into view yet
  };
  struct Counter {
    const Sprite* wants = nullptr;
    int needs = 0;  // its count, less the tiles already flying to it
  };
  /// What one swap did to the board.
  struct Outcome {
    int cleared = 0;  // tiles that left the board
    int taken = 0;    // of those, tiles a counter took
    int thawed = 0;   // frozen tiles freed
    int waves = 0;    // rounds of matching, the swap's own included
    bool cured = false;  // the counters all read 0 after it, and did not before
  };

  /// Reads the board and the counters as shown on the engine's play screen.
  static VisibleBoard Read(Engine& engine);

  size_t size() const { return cells_.size(); }
  const Cell& cell(size_t i) const { return cells_[i]; }
  Cell& cell(size_t i) { return cells_[i]; }
  /// The scene's cell behind index i (for the gesture); null on a board made by hand.
  TileCellController* controller(size_t i) const { return i < controllers_.size() ? controllers_[i] : nullptr; }
  /// Neighbour indices, -1 at the edge.
  int right(size_t i) const { return links_[i].right; }
  int below(size_t i) const { return links_[i].below; }
  std::vector<Counter>& counters() { return counters_; }
  const std::vector<Counter>& counters() const { return counters_; }
  bool AllCountersDone() const;

  /// A grid of cols x rows cells, row 0 at the top, all empty (for tests and tools).
  static VisibleBoard Grid(int cols, int rows);
  size_t IndexOf(int col, int row) const { return static_cast<size_t>(row * cols_ + col); }

  /// Whether the swap input would accept swapping i and j: both hold a
  /// visible, unfrozen tile and the swap makes a run at either cell.
  bool SwapMakesRun(size_t i, size_t j);
  /// Plays the swap on this board. With `cascade` false only the swap's own
  /// match groups (with their bomb lines) are resolved and nothing falls.
  Outcome Play(size_t i, size_t j, bool cascade);

 private:
  struct Links {
    int above = -1, below = -1, left = -1, right = -1;
  };
  bool Matches(int a, int b) const;
  int RunLength(size_t i, bool vertical) const;
  void AddRun(size_t i, bool vertical, std::vector<size_t>& out) const;
  void GroupAt(size_t i, std::vector<size_t>& group) const;
  void AddBombLines(std::vector<size_t>& group) const;
  /// Lets the tiles fall; appends the cells whose tile moved to `moved`.
  void Fall(std::vector<size_t>& moved);

  int cols_ = 0;
  std::vector<Cell> cells_;
  std::vector<Links> links_;
  std::vector<TileCellController*> controllers_;
  std::vector<Counter> counters_;
};

}  // namespace wm
