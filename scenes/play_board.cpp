// The play scene's board: the board with its cells and tiles, the swap
// input and the match resolver, and the channel wiring between them.
#include <stdexcept>
#include <string>

#include "board/build_board.h"
#include "board/matching.h"
#include "board/swap_tiles.h"
#include "board/tile_cell_controller.h"
#include "board/tile_cell_spawner.h"
#include "board/tile_cell_throb_on_tap.h"
#include "board/tile_cell_ui.h"
#include "board/tile_controller.h"
#include "board/tile_falling.h"
#include "board/tile_move_to_target.h"
#include "board/tile_swap_tile_cell.h"
#include "events/channels.h"
#include "events/event_listener.h"
#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/grid_layout.h"
#include "platform/particle_emitter.h"
#include "platform/prefab.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/play_scene_parts.h"
#include "scenes/scene_context.h"
#include "scenes/tile_animations.h"

namespace wm {
namespace {

// Speeds in design pixels per second: brisk enough that a cascade never
// keeps the player waiting, slow enough to follow with the eye.
constexpr float kFallSpeed = 1100.0f;
constexpr float kSwapSpeed = 700.0f;
constexpr float kToTargetSpeed = 1500.0f;

Channels& SceneChannels() {
  Channels* channels = GetSceneContext().channels;
  if (!channels) throw std::logic_error("BuildPlayBoard: the scene context has no channels; set SceneContext::channels");
  return *channels;
}

void AddSound(SceneObject& o, const char* clip) { o.Add<AudioSource>().clip = clip; }

SceneObject& AddImage(SceneObject& parent, const char* name, const char* sprite, float size, bool raycast) {
  SceneObject& o = parent.engine().CreateObject(name, &parent);
  o.SetRect(size, size);
  auto& image = o.Add<Image>();
  image.sprite = SpriteNamed(sprite);
  image.raycastTarget = raycast;
  return o;
}

// A tile: its picture and the two mark overlays under a "Visual" child that
// the animations scale, turn and fade; the root itself is moved only by the
// three movers.
void BuildTile(SceneObject& root, Channels& ch) {
  Engine& engine = root.engine();
  SceneObject& visual = engine.CreateObject("Visual", &root);
  visual.SetRect(92, 92);
  visual.Add<FadeGroup>();
  // Behind the pill: the hint's glow, which only the hint's animation shows.
  AddImage(visual, "Glow", "hint_glow", 118, false).Get<Image>()->color.a = 0;
  SceneObject& pill = AddImage(visual, "Pill", "pill_red", 84, false);
  SceneObject& frozen = AddImage(visual, "Frozen", "tile_frozen", 96, false);
  frozen.SetActive(false);
  // A bomb reads at a glance: a red ring round the whole tile and a big
  // bomb in its corner with a fuse that sparks; the pill's colours stay in view.
  SceneObject& bomb = AddImage(visual, "Bomb", "bomb_ring", 100, false);
  SceneObject& badge = AddImage(bomb, "Badge", "tile_bomb", 58, false);
  badge.localPosition = {22, -20, 0};
  AddImage(bomb, "Spark", "bomb_spark", 26, false).localPosition = {41, 3, 0};
  bomb.Add<Animator>(&BombMarkAnimation());
  bomb.SetActive(false);

  auto& tile = root.Add<TileController>();
  tile.nonScoreMatchMade = &ch.nonScoreMatchMade;
  tile.tileImage = pill.Get<Image>();
  tile.frozen = &frozen;
  tile.bomb = &bomb;
  auto& falling = root.Add<TileFalling>();
  falling.tileCellFull = &ch.tileCellFull;
  falling.tileFallSpeed = kFallSpeed;
  auto& swap = root.Add<TileSwapTileCell>();
  swap.onSwapComplete = &ch.onSwapComplete;
  swap.tileSwapSpeed = kSwapSpeed;
  root.Add<TileMoveToTarget>().moveToTargetSpeed = kToTargetSpeed;
  root.Add<Animator>(&TileAnimation());
}

// A cell: the square behind the tile (also the pointer's hit area), the
// burst, the spawner and the pointer reporting. Its sounds live here, on
// an object that lasts as long as the board.
void BuildCell(SceneObject& root, Channels& ch, const Prefab& tileTemplate) {
  AddImage(root, "cell", "cell", 100, true);
  root.Add<TileCellController>();
  auto& burst = root.Add<ParticleEmitter>();
  burst.burstCount = 12;
  burst.lifetime = 0.4f;
  root.Add<TileCellSpawner>().tilePrefab = &tileTemplate;
  auto& ui = root.Add<TileCellUI>();
  ui.onPointerDown = &ch.onPointerDown;
  ui.onPointerUp = &ch.onPointerUp;
  ui.onPointerEnter = &ch.onPointerEnter;
  ui.onPointerExit = &ch.onPointerExit;
  auto& throb = root.Add<TileCellThrobOnTap>();
  ui.pressedHere.Add(throb, "Tapped");
  AddSound(root, "tap");
  AddSound(root, "thaw");
}

// The cell and tile templates belong to the scene: they refer to the
// channels the scene was built with, and go when the scene goes.
class BoardTemplates : public Component {
 public:
  WM_COMPONENT(BoardTemplates)
  explicit BoardTemplates(Channels& ch)
      : tile{"Tile", [&ch](SceneObject& root) { BuildTile(root, ch); }},
        cell{"TileCell", [&ch, this](SceneObject& root) { BuildCell(root, ch, tile); }} {}
  Prefab tile;
  Prefab cell;
};

EventListener& Listen(SceneObject& on, GameEvent& channel) {
  auto& listener = on.Add<EventListener>();
  listener.gameEvent = &channel;
  return listener;
}

}  // namespace

void BuildPlayBoard(PlayScene& s) {
  Engine& engine = s.boardArea->engine();
  Channels& ch = SceneChannels();

  // The board object keeps its place: tiles travel towards the world
  // positions of its cells, which the grid layout fixes on the first frame.
  SceneObject& area = *s.boardArea;
  if (!area.Get<Image>()) {
    auto& frame = area.Add<Image>();
    frame.sprite = SpriteNamed("board_frame");
    frame.raycastTarget = false;
  }
  auto& templates = area.Add<BoardTemplates>(ch);
  auto& board = area.Add<BuildBoard>();
  board.tileCellPrefab = &templates.cell;
  area.Add<GridLayout>();
  auto& boardAnimator = area.Add<Animator>(&BoardAnimation());
  s.board = &board;
  s.boardAnimator = &boardAnimator;

  SceneObject& input = engine.CreateObject("SwapInput", s.canvas);
  auto& swap = input.Add<SwapTiles>();
  swap.moveMade = &ch.moveMade;
  swap.badMoveMade = &ch.badMoveMade;
  AddSound(input, "swap");
  AddSound(input, "refuse");
  Listen(input, ch.onPointerDown).actions.Add(swap, "TileCellDown");
  Listen(input, ch.onPointerUp).actions.Add(swap, "TileCellUp");
  Listen(input, ch.onPointerEnter).actions.Add(swap, "TileCellEnter");
  Listen(input, ch.onPointerExit).actions.Add(swap, "TileCellExit");
  s.swapTiles = &swap;

  SceneObject& resolver = engine.CreateObject("Matching", s.canvas);
  auto& matching = resolver.Add<Matching>();
  matching.boardAnimator = &boardAnimator;
  AddSound(resolver, "match");
  AddSound(resolver, "bomb");
  Listen(resolver, ch.onSwapComplete).actions.Add(matching, "CheckForMatches");
  Listen(resolver, ch.tileCellFull).actions.Add(matching, "CheckForMatches");
  s.matching = &matching;
}

}  // namespace wm
