#pragma once
// A board-only play scene for tests: the engine with an in-memory
// preferences store, the test content, the scene context and a scene that
// holds the game state and the real board of the play scene (cells, tiles,
// swap input, resolver and their channel wiring), without the rules.
//
// The board fixture lays out exact tiles from a few lines of text, one
// token per cell separated by spaces, row 0 first:
//     R  B  Y
//     R* B  Y!
//   a letter names a tile kind (tests/support/test_content.h), "*" marks it
//   frozen, "!" a bomb, and "." leaves the cell empty (the parser and its
//   errors: tests/support/board_layout.h).
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"
#include "events/channels.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "scenes/play_scene_parts.h"
#include "scenes/scene_context.h"
#include "tests/support/test_content.h"

namespace wm {
class BuildBoard;
class GameEvent;
class GameState;
class TileCellController;
class TileController;
struct Tile;
}  // namespace wm

namespace wm::test {

inline constexpr float kFrame = 1.0f / 60.0f;  // seconds per test frame

struct BoardOptions {
  int patient = kAnn;      // index in the "General" hospital
  int cols = 6;
  int rows = 8;
  int moves = 99;          // the game state's moves once the scene is up
  Vec2 boardSize{};        // the board's rect in layout units; zero for 100 per cell
  /// Changes the test content before anything is built.
  std::function<void(Content&)> editContent;
  /// Runs inside the scene build before the board is made (e.g. to add target counters).
  std::function<void(PlayScene&)> beforeBoard;
};

/// Three target counters in the header, as the play screen lays them out,
/// so that matched tiles fly off the board (a `beforeBoard` step).
void AddTargetCounters(PlayScene& s);

class BoardWorld {
 public:
  explicit BoardWorld(BoardOptions options = {});
  /// A board sized to the layout, filled and then overwritten with it.
  explicit BoardWorld(std::initializer_list<std::string_view> layout, BoardOptions options = {});
  ~BoardWorld();
  BoardWorld(const BoardWorld&) = delete;
  BoardWorld& operator=(const BoardWorld&) = delete;

  // Destroyed in reverse order: the engine first, while the channels it
  // deregisters from and the content its components point to still exist.
  std::unique_ptr<Content> content;
  Channels channels;
  SceneContext context;
  Engine engine;
  PlayScene scene;

  GameState& state() const;
  BuildBoard& board() const { return *scene.board; }
  TileCellController& Cell(int col, int row) const;
  /// The cell's tile, or null when it is empty.
  TileController* TileAt(int col, int row) const;
  const Tile* Kind(std::string_view name) const { return test::Kind(*content, name); }

  /// Overwrites the tiles with a layout of the board's exact size.
  void Lay(std::initializer_list<std::string_view> layout);
  /// The board in the fixture's text form, rows joined by "\n".
  std::string Text() const;

  void Step(int frames = 1, float frameTime = kFrame);
  /// Steps until every tile is ready and no input is queued; returns the
  /// frames it took, or -1 when the board was still busy after `maxFrames`.
  int Settle(int maxFrames = 1200);
  /// Every tile of the scene is ready for matching.
  bool AllTilesReady() const;

  Vec2 CellCentre(int col, int row) const;
  /// Queues a whole gesture: press on one cell, release on another.
  void Swipe(int fromCol, int fromRow, int toCol, int toRow);

 private:
  void Build(const BoardOptions& options);
};

/// Records every raise of one channel: the argument of each, in order.
class ChannelRecorder : public Component {
 public:
  WM_COMPONENT(ChannelRecorder)
  std::vector<SceneObject*> args;
  void Record(SceneObject* obj) { args.push_back(obj); }
  std::span<const Operation> Operations() const override;
};

/// Listens to `channel` in the world's scene and records its raises.
ChannelRecorder& RecordChannel(BoardWorld& world, GameEvent& channel);

}  // namespace wm::test
