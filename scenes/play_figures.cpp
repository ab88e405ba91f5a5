// The figures of the play screen: the patient in the header, sweating while
// ill, and a member of staff passing by faintly behind the counters.
#include "characters/bee_controller.h"
#include "characters/character_controller.h"
#include "characters/character_from_game_state.h"
#include "characters/hospital_flavour_from_game_state.h"
#include "characters/sweat_while_sick.h"
#include "characters/sweating_controller.h"
#include "characters/walk_across.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/ui.h"
#include "scenes/figure.h"
#include "scenes/play_scene_parts.h"

namespace wm {

namespace {

constexpr Vec3 kPatientCentre{-255, 515, 0};  // left of the header band
constexpr float kPatientScale = 0.6f;
constexpr float kBackgroundY = 330;  // behind the row of counters
constexpr float kBackgroundScale = 0.55f;
constexpr float kBackgroundAlpha = 0.3f;  // faint, so it never competes with the board

// A picture template: a root rect of the sprite's size showing it.
Prefab PicturePrefab(const char* name, const char* sprite, float w, float h) {
  return Prefab{name, [sprite, w, h](SceneObject& root) {
                  root.SetRect(w, h);
                  Image& image = root.Add<Image>();
                  image.sprite = SpriteNamed(sprite);
                  image.raycastTarget = false;
                }};
}

const Prefab& SweatDropPrefab() {
  static const Prefab prefab = PicturePrefab("SweatDrop", "sweat_drop", 20, 30);
  return prefab;
}

const Prefab& BeePrefab() {
  static const Prefab prefab = PicturePrefab("Bee", "bee", 48, 40);
  return prefab;
}

SceneObject& AnchorOr(SceneObject*& anchor, const char* name, SceneObject& parent, Vec3 at) {
  if (!anchor) {
    anchor = &parent.engine().CreateObject(name, &parent);
    anchor->localPosition = at;
  }
  return *anchor;
}

void BuildPatientFigure(PlayScene& s) {
  Engine& e = s.canvas->engine();
  SceneObject& anchor = AnchorOr(s.figureAnchor, "PatientFigureAnchor", *s.hud, kPatientCentre);
  CharacterController& patient = BuildFigure(anchor, "PatientFigure", kPatientScale);
  patient.object().Add<CharacterFromGameState>().character = &patient;
  s.patientFigure = &patient;

  // Sweat on the forehead, in the head group so it tilts with the head and
  // is drawn over the hair.
  SceneObject& head = *patient.face->object().parent();
  SceneObject& sweat = e.CreateObject("Sweat", &head);
  sweat.SetRect(240, 360);
  sweat.Add<FadeGroup>().alpha = 0;  // fades in once the overlays show the patient is ill
  auto& drops = sweat.Add<SweatingController>();
  drops.sweatDropPrefab = &SweatDropPrefab();
  drops.spawnLocation = {-45, 88, 90, 30};  // figure canvas units, above the eyes
  drops.numberOfSweatDrops = 3;
  drops.sweatSpeed = 25;
  sweat.Add<SweatWhileSick>().figure = &patient;
}

void BuildBackgroundFigure(PlayScene& s) {
  SceneObject& anchor = AnchorOr(s.backgroundFigureAnchor, "BackgroundFigureAnchor", *s.background,
                                 {0, kBackgroundY, 0});
  FadeGroup* faint = anchor.Get<FadeGroup>();
  if (!faint) faint = &anchor.Add<FadeGroup>();
  faint->alpha = kBackgroundAlpha;
  CharacterController& staff = BuildFigure(anchor, "BackgroundFigure", kBackgroundScale);
  staff.object().localPosition = {-200, 0, 0};
  staff.object().Add<HospitalFlavourFromGameState>().character = &staff;
  auto& walk = staff.object().Add<WalkAcross>();
  walk.figure = &staff;
  walk.speed = 70;
  walk.fromX = -440;  // just off the left edge at this scale
  walk.toX = 440;
  s.backgroundFigure = &staff;
}

void BuildBees(PlayScene& s) {
  SceneObject& o = s.canvas->engine().CreateObject("Bees", s.background);
  o.Add<FadeGroup>().alpha = 0.8f;
  auto& bees = o.Add<BeeController>();
  bees.beePrefab = &BeePrefab();
  bees.beeLocation = {-330, 240, 660, 170};  // the band behind the counters
  bees.numberOfBees = 2;
  bees.beeSpeed = 60;
}

}  // namespace

void BuildPlayFigures(PlayScene& s) {
  Engine::BuildScope scope(s.canvas->engine());
  BuildBackgroundFigure(s);
  BuildBees(s);
  BuildPatientFigure(s);
  scope.Finish();
}

}  // namespace wm
