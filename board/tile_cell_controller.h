#pragma once
// One square of the board. It knows its place and its neighbours, finds the
// tile it holds (the first live tile among its children: moving a tile to a
// cell means re-parenting it), finds runs of three or more and the match
// group they form, looks ahead at what a swap would match, wakes the column
// above it when it empties, and plays its particle burst.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace wm {

class ParticleEmitter;
class TileController;

class TileCellController final : public Component {
 public:
  WM_COMPONENT(TileCellController)
  // Grid fields, set once by the board.
  TileCellController* above = nullptr;  // row - 1
  TileCellController* left = nullptr;   // col - 1
  TileCellController* right = nullptr;  // col + 1
  TileCellController* below = nullptr;  // row + 1
  int32_t col = 0;                      // from 0 at the left
  int32_t row = 0;                      // from 0 at the top
  bool spawnFrozen = false;             // the first tile starts frozen
  bool spawnBomb = false;               // the first tile starts as a bomb

  /// The first live (not destroyed) tile on this object or its active descendants.
  TileController* GetTile() const;
  bool HasTile() const { return GetTile() != nullptr; }
  /// Whether this cell's tile matches the other cell's tile by colour; false
  /// when `otherController` is null or either cell is empty.
  bool Matches(const TileCellController* otherController) const;
  TileCellController* MatchAbove() const;
  TileCellController* MatchBelow() const;
  TileCellController* MatchLeft() const;
  TileCellController* MatchRight() const;
  /// Appends this cell's match group (every cell joined to it through runs of
  /// three or more, in order of discovery) to `matches`, skipping cells already there.
  void GetMatches(std::vector<TileCellController*>& matches);
  /// The cell lies in a run of three or more.
  bool HasMatches();
  /// The tiles that would match if this cell's tile and `other`'s swapped
  /// places, naming this cell's tile in place of `other`'s; empty when the
  /// swap would match nothing, `other` is null, a cell is empty or a tile is frozen.
  std::vector<TileController*> MatchesIfMoved(TileCellController* other);
  /// Appends this cell, its row (left, then right) and its column (up, then
  /// down) to `all`, skipping cells already in it.
  void AllTileCellsOnColAndRow(std::vector<TileCellController*>& all);
  bool OnSameRow(const TileCellController* other) const { return other && other->row == row; }
  bool OnSameCol(const TileCellController* other) const { return other && other->col == col; }
  /// The cell holds a tile that is at rest and not in its matched or vanishing animation.
  bool ReadyForMatching() const;
  /// Wakes the tiles from this cell up to the top of the column and refills
  /// the top cell with one new tile when it is empty.
  void HandleFalling();
  void PlayWhite();
  void PlayYellow();

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  void GetColMatches(std::vector<TileCellController*>& matches);
  void GetRowMatches(std::vector<TileCellController*>& matches);
  ParticleEmitter* Emitter();

  ParticleEmitter* ps = nullptr;
  Color WHITE{1, 1, 1, 1};
  Color YELLOW{1, 1, 0, 1};
};

}  // namespace wm
