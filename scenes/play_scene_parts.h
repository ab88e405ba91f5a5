#pragma once
// The play scene is assembled by several builders, one per subsystem, in
// this order (scenes/play_scene.cpp):
//   BuildGameStateObject -> BuildPlayRules (HUD, counters, dialogs, fade)
//   -> BuildPlayFigures (patient figure, background figure)
//   -> BuildPlayBoard (board, cells, tiles, swap input, resolution)
//   -> ConnectPlayScene (cross-links that need all parts)
//   -> BuildPlayGuide (the first-time guide, scenes/play_guide.cpp)
// Each builder fills its fields of PlayScene; later builders read earlier ones.
//
// Screen layout (design units, origin at the screen centre, y up, 720 x 1280):
//   header band   y 640 .. 400  patient figure, name, difficulty, the sickness treated
//                               with its strip, moves, score, options
//   targets band  y 400 .. 260  the row of target counters
//   board         centre (0, -150), rect 600 x 800 (6 x 8 cells of 100)
//   bottom strip  y -550 .. -640  the ambience: bees and a member of staff walking by
namespace wm {

class Animator;
class CharacterController;
class Hinting;
class Matching;
class MoveController;
class PlayController;
class SceneController;
class SceneObject;
class ScoreController;
class SicknessProgress;
class SwapTiles;
class TargetsController;
class WinLose;
class BuildBoard;
class RewardVideoAd;

struct PlayScene {
  SceneObject* canvas = nullptr;       // full-screen root of everything drawn
  SceneObject* background = nullptr;   // drawn first
  SceneObject* hud = nullptr;          // header and counters (full-screen rect)
  SceneObject* boardArea = nullptr;    // made with its rect; BuildPlayBoard adds BuildBoard to it
  SceneObject* overlayLayer = nullptr; // dialogs and fade, drawn over the board
  BuildBoard* board = nullptr;
  Animator* boardAnimator = nullptr;   // "Shaking"
  Matching* matching = nullptr;
  SwapTiles* swapTiles = nullptr;
  Hinting* hinting = nullptr;
  TargetsController* targets = nullptr;
  MoveController* moves = nullptr;
  ScoreController* score = nullptr;
  SicknessProgress* sicknessProgress = nullptr;
  WinLose* winLose = nullptr;
  PlayController* playController = nullptr;
  SceneController* sceneController = nullptr;
  RewardVideoAd* rewardVideo = nullptr;
  CharacterController* patientFigure = nullptr;
  CharacterController* backgroundFigure = nullptr;
  SceneObject* figureAnchor = nullptr;  // where the patient figure goes in the header
  SceneObject* backgroundFigureAnchor = nullptr;
};

void BuildGameStateObject(SceneObject& parent);
void BuildPlayRules(PlayScene& s);
void BuildPlayFigures(PlayScene& s);
void BuildPlayBoard(PlayScene& s);
void ConnectPlayScene(PlayScene& s);
/// The first-time guide (hand and cards), over the dialogs and under the fade.
void BuildPlayGuide(PlayScene& s);

}  // namespace wm
