#include "scenes/figure.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "characters/character_controller.h"
#include "characters/eyes_controller.h"
#include "characters/falling_pills.h"
#include "characters/head_controller.h"
#include "characters/legs_controller.h"
#include "characters/mouth_controller.h"
#include "characters/pupil_controller.h"
#include "content/content.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/ui.h"
#include "scenes/figure_animations.h"
#include "scenes/scene_context.h"

namespace wm {

namespace {

// Every layer and every overlay template shares this canvas, so a copy made
// next to a layer lines up with it.
constexpr float kFigureWidth = 240;
constexpr float kFigureHeight = 360;

SceneObject& Canvas(Engine& e, const char* name, SceneObject& parent) {
  SceneObject& o = e.CreateObject(name, &parent);
  o.SetRect(kFigureWidth, kFigureHeight);
  return o;
}

// A figure is decoration: it never takes the pointer from what lies below.
Image& Layer(Engine& e, const char* name, SceneObject& parent) {
  Image& image = Canvas(e, name, parent).Add<Image>();
  image.raycastTarget = false;
  return image;
}

}  // namespace

CharacterController& BuildFigure(SceneObject& parent, const std::string& name, float scale) {
  Engine& e = parent.engine();
  Engine::BuildScope scope(e);
  SceneObject& root = Canvas(e, name.c_str(), parent);
  root.localScale = {scale, scale, 1};
  auto& figure = root.Add<CharacterController>();
  figure.fadeOutTime = 1.5f;  // long enough for the player to watch the cure

  // Drawing order, back to front: legs, body, then the head group with
  // face, eyes (pupils inside), mouth and hair. Legs and body share the
  // root, the face layers share the head group, so every overlay lands
  // between the right layers.
  Image& legs = Layer(e, "Legs", root);
  legs.object().Add<Animator>(&LegsAnimatorController());
  figure.legs = &legs.object().Add<LegsController>();

  figure.body = &Layer(e, "Body", root);

  SceneObject& head = Canvas(e, "Head", root);
  head.Add<Animator>(&HeadAnimatorController());
  auto& tilt = head.Add<HeadController>();
  tilt.minTiltTime = 0.8f;
  tilt.maxTiltTime = 2.0f;
  tilt.minIdleTime = 2.0f;
  tilt.maxIdleTime = 6.0f;

  figure.face = &Layer(e, "Face", head);

  Image& eyesImage = Layer(e, "Eyes", head);
  auto& eyes = eyesImage.object().Add<EyesController>();
  eyes.blinkTime = 0.15f;
  eyes.minSecondsOpen = 2.0f;
  eyes.maxSecondsOpen = 5.0f;
  Image& pupils = Layer(e, "Pupils", eyesImage.object());
  pupils.SetEnabled(false);  // shown by the eyes once they open with a pupils sprite
  auto& glance = pupils.object().Add<PupilController>();
  glance.minLookSeconds = 0.6f;
  glance.maxLookSeconds = 2.2f;
  eyes.pupilsObject = &pupils.object();
  figure.eyes = &eyes;

  Image& mouth = Layer(e, "Mouth", head);
  auto& smile = mouth.object().Add<MouthController>();
  smile.smileTime = 2.0f;
  figure.mouth = &smile;

  figure.hair = &Layer(e, "Hair", head);
  scope.Finish();
  return figure;
}

namespace {

const Prefab& PillPrefab() {
  static const Prefab prefab{"Pill", [](SceneObject& root) {
                               root.SetRect(0, 0);
                               SceneObject& picture = root.engine().CreateObject("Picture", &root);
                               picture.SetRect(100, 100);
                               picture.Add<Image>().raycastTarget = false;
                             }};
  return prefab;
}

// The pictures of the tile kinds in play, each once, in content order.
std::vector<const Sprite*> PillPictures() {
  std::vector<const Sprite*> pictures;
  const Content* content = GetSceneContext().content;
  if (content) {
    for (const Tile& tile : content->tiles) {
      const Sprite* s = tile.tileSprite;
      if (s && std::string_view(s->name).starts_with("pill_") &&
          std::find(pictures.begin(), pictures.end(), s) == pictures.end())
        pictures.push_back(s);
    }
  }
  if (pictures.empty()) {
    for (const char* n : {"pill_red", "pill_blue", "pill_green", "pill_yellow", "pill_purple", "pill_orange"})
      pictures.push_back(SpriteNamed(n));
  }
  return pictures;
}

}  // namespace

SceneObject& BuildFallingPills(SceneObject& parent, float w, float h) {
  Engine& e = parent.engine();
  Engine::BuildScope scope(e);
  SceneObject& o = e.CreateObject("FallingPills", &parent);
  o.SetRect(w, h);
  auto& pills = o.Add<FallingPills>();
  pills.pillPrefab = &PillPrefab();
  pills.fallingSprites = PillPictures();
  pills.numPills = 12;
  pills.minSpeed = 60;
  pills.maxSpeed = 140;
  pills.minRotate = -60;
  pills.maxRotate = 60;
  pills.minSize = 40;
  pills.maxSize = 90;
  scope.Finish();
  return o;
}

}  // namespace wm
