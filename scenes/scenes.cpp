#include "scenes/scenes.h"

#include "ads/interstitial_ad.h"
#include "content/content.h"
#include "menus/audio_button.h"
#include "menus/scene_controller.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/ad_parts.h"
#include "scenes/notice_strip_part.h"
#include "scenes/play_scene_parts.h"
#include "scenes/scene_builders.h"
#include "scenes/scene_context.h"
#include "state/game_state.h"

namespace wm {

void RegisterScenes(Engine& engine) {
  engine.RegisterScene(kMainScene, BuildMainScene);
  engine.RegisterScene(kPlayScene, BuildPlayScene);
}

void BuildGameStateObject(SceneObject& parent) {
  const SceneContext& ctx = GetSceneContext();
  SceneObject& o = parent.engine().CreateObject("GameState", &parent);
  auto& gs = o.Add<GameState>();
  gs.allTiles = ctx.content->allTiles;
  const auto& hospitals = ctx.content->hospitalList;
  if (!hospitals.empty()) {
    const size_t h = static_cast<size_t>(ctx.startHospital) < hospitals.size() ? ctx.startHospital : 0;
    gs.currentHospital = hospitals[h];
    gs.patientIdx = ctx.startPatient;
  }
}

void BuildPlayScene(Engine& engine, SceneObject& root) {
  PlayScene s;
  // The scene's only sound toggle sits in the closed options dialog, so the
  // stored setting is applied here, before any of the scene's sources exist.
  AudioButton::ApplyStoredSetting(engine);
  BuildGameStateObject(root);
  s.canvas = &engine.CreateObject("Canvas", &root);
  s.canvas->SetRect(720, 1280);
  // The level's own loop takes over from the menus' one (the service fades
  // between them), and the level's toggle has a music source to mute.
  auto& music = engine.CreateObject("Music", s.canvas).Add<AudioSource>();
  music.clip = "music_play";
  music.isMusic = true;
  music.playOnActivate = true;
  // Drawing order: background, header and counters, board, dialogs and fade.
  s.background = &engine.CreateObject("Background", s.canvas);
  s.background->SetRect(720, 1280);
  Image& backdrop = MakeImage(*s.background, "Backdrop", "background_play", {}, 720, 1280);
  backdrop.preserveAspect = false;
  backdrop.sideTile = backdrop.sprite;  // its pattern repeats every 360 units, so it tiles beside itself
  // Above and below it on tall screens: its top and bottom colours, its pattern carried on.
  backdrop.topTile = SpriteNamed("background_play_top");
  backdrop.bottomTile = SpriteNamed("background_play_bottom");
  s.hud = &engine.CreateObject("Hud", s.canvas);
  s.hud->SetRect(720, 1280);
  s.boardArea = &engine.CreateObject("Board", s.canvas);
  s.boardArea->localPosition = {0, -150, 0};
  s.boardArea->SetRect(600, 800);
  s.overlayLayer = &engine.CreateObject("Overlay", s.canvas);
  s.overlayLayer->SetRect(720, 1280);
  BuildPlayRules(s);
  BuildPlayFigures(s);
  BuildPlayBoard(s);
  ConnectPlayScene(s);
  BuildPlayGuide(s);
  // A level left for the next one or for itself again (Next, Restart) is a
  // game played, as one left for the menus is (counted there).
  SceneObject& interstitial = BuildInterstitialAd(*s.overlayLayer).object();
  interstitial.SetActive(SceneController::lastScene == kPlayScene);
  BuildNoticeStrip(*s.canvas);
}

}  // namespace wm
