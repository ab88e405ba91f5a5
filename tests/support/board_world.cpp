/*
 * Builds a board in an engine of its own and lets a test overwrite it, read it back and play on
 * it. Construction publishes the scene context, loads a scene whose builder fills in the scene
 * pointers, and steps one frame so that the cells have tiles. Laying out a board relies on that
 * frame, because it changes or removes tiles and never creates them. Gestures are only queued on
 * the pointer, so frames have to be stepped before they show on the board.
 */
#include "tests/support/board_world.h"

#include <cassert>
#include <stdexcept>

#include "board/build_board.h"
#include "board/tile_cell_controller.h"
#include "board/tile_controller.h"
#include "content/content_model.h"
#include "events/event_listener.h"
#include "platform/pointer_input.h"
#include "platform/preferences.h"
#include "platform/ui.h"
#include "rules/target_controller.h"
#include "state/game_state.h"
#include "tests/support/board_layout.h"

namespace wm::test {
namespace {

constexpr const char* kBoardScene = "BoardTest";

// The world whose context is the current scene context, so the last one
// to go clears it and none leaves it pointing at freed memory.
const BoardWorld* g_contextOwner = nullptr;

BoardLayout ParseLayout(std::initializer_list<std::string_view> layout) { return ParseBoardLayout({layout.begin(), layout.end()}); }

}  // namespace

// Needs the hud to exist already; the scene builder creates it before it runs the beforeBoard
// step.
void AddTargetCounters(PlayScene& s) {
  Engine& e = s.hud->engine();
  for (int i = 0; i < 3; ++i) {
    SceneObject& counter = e.CreateObject("Counter" + std::to_string(i), s.hud);
    // The three counters sit at x = -150, 0 and 150.
    counter.localPosition = {-150.0f + 150.0f * static_cast<float>(i), 330, 0};
    SceneObject& image = e.CreateObject("Target", &counter);
    image.SetRect(80, 80);
    counter.Add<TargetController>().targetImage = &image.Add<Image>();
  }
}

BoardWorld::BoardWorld(BoardOptions options) : content(MakeTestContent()) { Build(options); }

BoardWorld::BoardWorld(std::initializer_list<std::string_view> layout, BoardOptions options)
    : content(MakeTestContent()) {
  // Parsed here only for the size, which must be known before the scene is built; Lay parses the
  // text again to place the tiles.
  const BoardLayout parsed = ParseLayout(layout);
  options.rows = parsed.rows;
  options.cols = parsed.cols;
  Build(options);
  Lay(layout);
}

// A world built later takes the context over, and destroying the earlier one then leaves it in
// place.
BoardWorld::~BoardWorld() {
  if (g_contextOwner == this) {
    SetSceneContext(nullptr);
    g_contextOwner = nullptr;
  }
}

void BoardWorld::Build(const BoardOptions& options) {
  // Comes first so that the store, the context and the scene all work with the edited content.
  if (options.editContent) options.editContent(*content);
  engine.SetPrefs(std::make_unique<MemoryPreferences>());
  content->BindStore(engine.prefs());
  context.content = content.get();
  context.channels = &channels;
  context.startHospital = 0;
  context.startPatient = options.patient;
  context.headless = true;
  // Set before the scene loads, so that code run by the scene build finds this world's content and
  // channels.
  SetSceneContext(&context);
  g_contextOwner = this;

  // Options are copied because the engine keeps the builder beyond this call, while the world is
  // captured by address and so must stay where it is.
  engine.RegisterScene(kBoardScene, [this, options](Engine& e, SceneObject& root) {
    // Drops the pointers of an earlier load before the new objects are filled in.
    scene = PlayScene{};
    BuildGameStateObject(root);
    scene.canvas = &e.CreateObject("Canvas", &root);
    scene.canvas->SetRect(720, 1280);
    scene.hud = &e.CreateObject("Hud", scene.canvas);
    scene.hud->SetRect(720, 1280);
    scene.boardArea = &e.CreateObject("Board", scene.canvas);
    scene.boardArea->localPosition = {0, -150, 0};
    // Both sides must be positive for the given size to count; otherwise the default 6 by 8 board
    // gets a rect of 600 by 800.
    if (options.boardSize.x > 0 && options.boardSize.y > 0)
      scene.boardArea->SetRect(options.boardSize.x, options.boardSize.y);
    else
      scene.boardArea->SetRect(100.0f * static_cast<float>(options.cols), 100.0f * static_cast<float>(options.rows));
    if (options.beforeBoard) options.beforeBoard(scene);
    BuildPlayBoard(scene);
    // Creation runs when the scene build ends, so the size still applies.
    scene.board->cols = options.cols;
    scene.board->rows = options.rows;
  });
  engine.LoadScene(kBoardScene);
  // The state object exists only after the load, and the value is in place before the first frame
  // runs.
  state().moves = options.moves;
  Step();  // first frames: the board lays out its cells and every cell gets its first tile
}

GameState& BoardWorld::state() const {
  GameState* gs = engine.Find<GameState>();
  assert(gs && "BoardWorld: no game state");
  return *gs;
}

TileCellController& BoardWorld::Cell(int col, int row) const {
  TileCellController* c = board().CellAt(col, row);
  assert(c && "BoardWorld::Cell: outside the board");
  return *c;
}

TileController* BoardWorld::TileAt(int col, int row) const { return Cell(col, row).GetTile(); }

// The size is compared before any tile is touched, but a cell that fails later throws with the
// cells before it already changed. A named kind needs a tile to overwrite, so a cell that is empty
// at that moment can only stay empty.
void BoardWorld::Lay(std::initializer_list<std::string_view> layout) {
  const BoardLayout parsed = ParseLayout(layout);
  if (parsed.rows != board().rows || parsed.cols != board().cols)
    throw std::invalid_argument("board layout: size differs from the board's");
  for (int row = 0; row < board().rows; ++row) {
    for (int col = 0; col < board().cols; ++col) {
      const LayoutCell& t = parsed.At(col, row);
      TileController* tile = TileAt(col, row);
      if (t.kind.empty()) {
        if (tile) engine.DestroyImmediate(tile->object());
        continue;
      }
      if (!tile) throw std::logic_error("board layout: cell has no tile to overwrite");
      if (!content->FindTile(t.kind))
        throw std::invalid_argument("board layout: no tile kind \"" + t.kind + "\" in the test content");
      tile->SetTile(Kind(t.kind));
      // Both flags are passed for every tile, false included, so marks from an earlier layout do
      // not linger.
      tile->SetFrozen(t.frozen);
      tile->SetBomb(t.bomb);
    }
  }
}

// Puts one space between cells and "*" before "!", so a test comparing strings must write its
// expected text the same way. A tile that has no kind shows as "?".
std::string BoardWorld::Text() const {
  std::string out;
  for (int row = 0; row < board().rows; ++row) {
    if (row) out += "\n";
    for (int col = 0; col < board().cols; ++col) {
      if (col) out += " ";
      const TileController* tile = TileAt(col, row);
      if (!tile) {
        out += ".";
        continue;
      }
      out += tile->GetTileKind() ? tile->GetTileKind()->name : "?";
      if (tile->IsFrozen()) out += "*";
      if (tile->IsBomb()) out += "!";
    }
  }
  return out;
}

void BoardWorld::Step(int frames, float frameTime) {
  for (int i = 0; i < frames; ++i) engine.Step(frameTime);
}

// Tiles already marked destroyed are skipped, as the search can still return them. A board without
// tiles counts as ready.
bool BoardWorld::AllTilesReady() const {
  for (TileController* t : engine.FindAll<TileController>())
    if (!t->destroyed && !t->ReadyForMatching()) return false;
  return true;
}

// Steps before it looks, so the result is at least 1 even on a board that was already at rest.
int BoardWorld::Settle(int maxFrames) {
  for (int i = 1; i <= maxFrames; ++i) {
    Step();
    // Ready tiles alone are not enough: right after a swipe is queued they can all be ready
    // because the swap has not begun.
    if (engine.pointer().queued() == 0 && AllTilesReady()) return i;
  }
  return -1;
}

Vec2 BoardWorld::CellCentre(int col, int row) const {
  const Vec3 w = Cell(col, row).object().worldPosition();
  return {w.x, w.y};
}

// The centres are worked out at the call, so the gesture aims at where the cells are now, even if
// it plays out some frames later.
void BoardWorld::Swipe(int fromCol, int fromRow, int toCol, int toRow) {
  engine.pointer().Swipe(CellCentre(fromCol, fromRow), CellCentre(toCol, toRow));
}

// Lists Record so that a listener's action can find it by name. The array is static because the
// returned span only points to it.
std::span<const Operation> ChannelRecorder::Operations() const {
  static const Operation ops[] = {WM_OP_OBJ(ChannelRecorder, Record)};
  return ops;
}

ChannelRecorder& RecordChannel(BoardWorld& world, GameEvent& channel) {
  // Built in a scope so the listener knows its channel before it activates
  // (and registers) when the scope ends.
  Engine::BuildScope scope(world.engine);
  SceneObject& o = world.engine.CreateObject("Recorder:" + channel.name(), world.scene.canvas);
  auto& recorder = o.Add<ChannelRecorder>();
  auto& listener = o.Add<EventListener>();
  listener.gameEvent = &channel;
  listener.actions.Add(recorder, "Record");
  // Ends the scope once the channel and the action are both set; raises from before this point are
  // not recorded.
  scope.Finish();
  return recorder;
}

}  // namespace wm::test
