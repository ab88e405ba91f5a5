// The menu scene: home, hospital list and patient list over the menu
// background with falling pills, the banner, the interstitial counter, the
// sound toggle and the fade.
//
// Screen layout (design units, origin at the screen centre, y up, 720 x 1280):
//   title band     y 640 .. 470   on an opaque header plate: panel title, back
//                                 and home buttons, sound toggle; on the patient
//                                 list down to 440, with the hospital's name
//   hospital list  y 470 .. -520  scrolls below the title band
//   patient list   y 640 .. -540  reaches under the header plate: its buttons
//                                 fade out over their last height before an
//                                 edge, so the first one starts a button
//                                 height below the header, and those on their
//                                 way out pass beneath the plate
//   banner         y -540 .. -640 the ad strip (drawn by the ads service)
//
// The falling pills fall behind everything: the home panel's words and
// buttons sit on a plate, the lists on a backing of their own, so no pill or
// piece of the room's decoration shows behind a text.
#include <algorithm>
#include <string>

#include "ads/interstitial_ad.h"
#include "characters/character_controller.h"
#include "characters/eyes_controller.h"
#include "characters/mouth_controller.h"
#include "content/content.h"
#include "menus/audio_button.h"
#include "menus/go_url.h"
#include "menus/guide_replay.h"
#include "menus/hospital_button.h"
#include "menus/main_controller.h"
#include "menus/menu_panels.h"
#include "menus/menu_widgets.h"
#include "menus/patient_button.h"
#include "menus/quit_dialog.h"
#include "menus/scene_controller.h"
#include "menus/scroll_indicator.h"
#include "menus/select_hospital_controller.h"
#include "menus/select_patient_controller.h"
#include "menus/stack_layout.h"
#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/prefab.h"
#include "platform/scroll_view.h"
#include "platform/sprite.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "scenes/ad_parts.h"
#include "scenes/fade.h"
#include "scenes/figure.h"
#include "scenes/menu_animations.h"
#include "scenes/notice_strip_part.h"
#include "scenes/play_scene_parts.h"
#include "scenes/scene_builders.h"
#include "scenes/scene_context.h"
#include "scenes/scenes.h"

namespace wm {
namespace {

constexpr const char* kHelpUrl = "https://en.wikipedia.org/wiki/Tile-matching_video_game";

constexpr float kViewportWidth = 640;
struct Band {
  float top, bottom;
};
constexpr Band kHospitalBand{470, -520};
constexpr Band kPatientBand{640, -540};
constexpr float kHospitalHeaderBottom = 470;
constexpr float kPatientHeaderBottom = 440;  // one row more: the hospital's name
constexpr float kListBackingWidth = 680;
constexpr float kIndicatorX = 322;  // between the cards' right edge and the backing's

constexpr float kHospitalCardWidth = 600;
constexpr float kHospitalCardHeight = 220;
constexpr float kPatientCardWidth = 600;
constexpr float kPatientCardHeight = 160;
constexpr float kFigureScale = 0.55f;  // flavour figure on a hospital card
constexpr float kFaceScale = 0.62f;    // face on a patient card

SceneObject& MakePanel(SceneObject& menu, const char* name) {
  SceneObject& panel = Obj(menu, name, {}, 720, 1280);
  panel.Add<FadeGroup>().alpha = 0;  // its menu state fades it in
  panel.SetActive(false);            // and activates it, so its list rebuilds then
  return panel;
}

// --- templates ----------------------------------------------------------

void BuildHospitalButton(SceneObject& root) {
  root.SetRect(kHospitalCardWidth, kHospitalCardHeight);
  auto& card = root.Add<Image>();
  card.sprite = SpriteNamed("hospital_card");
  card.preserveAspect = false;
  auto& pressable = root.Add<Button>();
  pressable.firstFocus = true;  // the list's first card, not the back button above it
  pressable.focusRadius = 26;   // the card art's corners
  auto& button = root.Add<HospitalButton>();
  pressable.onClick.Add(button, "HospitalSelected");
  pressable.onLockedClick.Add(button, "LockedPressed");

  SceneObject& figureSlot = Obj(root, "Flavour", {-200, -8, 0});
  button.flavour = &BuildFigure(figureSlot, "Figure", kFigureScale);

  // Letters a little smaller than the title bar's, so the longer hospital
  // names ("Sainte-Miséricorde") fit between the figure's frame and the
  // card's edge with a margin on both sides.
  button.hospitalTitle = &MakeText(root, "Title", "", {85, 45, 0}, 34, kInk, 370);

  SceneObject& stars = Obj(root, "StarText", {70, -45, 0}, 400, 60);
  MakeImage(stars, "Star", "star_full", {-70, 0, 0}, 56, 56);
  button.starCount = &MakeText(stars, "StarCount", "", {40, 0, 0}, 34, kInk, 200);
  button.starText = &stars;

  SceneObject& require = Obj(root, "RequireText", {70, -45, 0}, 400, 60);
  MakeImage(require, "Lock", "lock", {-95, 0, 0}, 56, 56);
  MakeText(require, "Need", "", {70, 0, 0}, 34, kInk, 250);
  button.requireText = &require;
  require.SetActive(false);
}

void BuildPatientButton(SceneObject& root) {
  root.SetRect(kPatientCardWidth, kPatientCardHeight);
  root.Add<FadeGroup>();  // the list fades the button near the viewport's edges
  auto& pressable = root.Add<Button>();
  pressable.firstFocus = true;
  pressable.focusRadius = 26;
  auto& button = root.Add<PatientButton>();
  pressable.onClick.Add(button, "PatientSelected");
  pressable.onLockedClick.Add(button, "LockedPressed");
  button.fullStar = SpriteNamed("star_full");
  button.emptyStar = SpriteNamed("star_empty");

  // The card and the number stay opaque while locked: a locked card reads as
  // locked (a padlock on it), not as faded away, and its number stays legible.
  MakeImage(root, "Card", "patient_card", {}, kPatientCardWidth, kPatientCardHeight).preserveAspect = false;
  button.levelNum = &MakeText(root, "Number", "", {-60, 0, 0}, 64, kInk, 120);

  // The face and the stars are dimmed while locked; a group of its own, as
  // the root's belongs to the list.
  SceneObject& contents = Obj(root, "Contents", {}, kPatientCardWidth, kPatientCardHeight);
  button.canvasGroup = &contents.Add<FadeGroup>();

  // The face only: the figure canvas is clipped to the head, which sits 80
  // units above the canvas centre.
  SceneObject& faceClip = Obj(contents, "Face", {-222, 0, 0}, 116, 116);
  faceClip.Add<RectClip>();
  const float w = 240 * kFaceScale, h = 360 * kFaceScale;
  const Vec3 layer{0, -80 * kFaceScale, 0};
  button.face = &MakeImage(faceClip, "Skin", nullptr, layer, w, h);
  Image& eyesImage = MakeImage(faceClip, "Eyes", nullptr, layer, w, h);
  auto& eyes = eyesImage.object().Add<EyesController>();
  Image& pupils = MakeImage(eyesImage.object(), "Pupils", nullptr, {}, w, h);
  pupils.SetEnabled(false);  // the eyes show it once they open with a pupils sprite
  eyes.pupilsObject = &pupils.object();
  button.eyesController = &eyes;
  Image& mouthImage = MakeImage(faceClip, "Mouth", nullptr, layer, w, h);
  button.mouthController = &mouthImage.object().Add<MouthController>();
  button.hair = &MakeImage(faceClip, "Hair", nullptr, layer, w, h);

  const float starX[3] = {80, 160, 240};
  Image* stars[3];
  for (int i = 0; i < 3; ++i)
    stars[i] = &MakeImage(contents, "Star" + std::to_string(i + 1), "star_empty", {starX[i], 0, 0}, 70, 70);
  button.star1 = stars[0];
  button.star2 = stars[1];
  button.star3 = stars[2];

  // Over the face's lower corner, at full strength.
  button.lockBadge = &MakeImage(root, "Lock", "lock_badge", {-185, -30, 0}, 76, 76).object();
  button.lockBadge->SetActive(false);
}

const Prefab& HospitalButtonPrefab() {
  static const Prefab prefab{"HospitalButton", BuildHospitalButton};
  return prefab;
}

const Prefab& PatientButtonPrefab() {
  static const Prefab prefab{"PatientButton", BuildPatientButton};
  return prefab;
}

// --- panels -------------------------------------------------------------

/// Returns the quit button, wired once the dialog it opens is made.
Button& BuildHomePanel(SceneObject& panel, MainController& menu) {
  // The plate reaches under the lowest button shown: the quit button where
  // quitting is offered (the app decides that before the first scene).
  // The margin keeps the lowest button clear of the plate's dashed inner frame.
  constexpr float kPlateTop = 465, kPlateMargin = 45, kButtonHeight = 100, kGuideY = -300, kQuitY = -440;
  const float plateBottom = (QuitOffered() ? kQuitY : kGuideY) - kButtonHeight / 2 - kPlateMargin;
  MakeImage(panel, "Plate", "menu_plate", {0, (kPlateTop + plateBottom) / 2, 0}, 640, kPlateTop - plateBottom)
      .preserveAspect = false;
  MakeImage(panel, "Logo", "logo", {0, 330, 0}, 600, 200);
  MakeText(panel, "GameTitle", "Ward Match", {0, 170, 0}, 76, kInk, 600);
  MakeButton(panel, "PlayButton", "button_green", Tr("Play"), "icon_play", {0, -20, 0}, 320, kButtonHeight)
      .onClick.Add(menu, "SelectHospital");
  Button& help = MakeButton(panel, "HelpButton", "button_blue", Tr("How to play"), nullptr, {0, -160, 0}, 320, kButtonHeight);
  auto& link = help.object().Add<GoURL>();
  link.url = kHelpUrl;
  help.onClick.Add(link, "OpenURL");
  // Under the web page, the game's own guide: shown again from the next level.
  // TRANSLATORS: home screen button under "How to play": shows the game's first-time guide again.
  Button& guide = MakeButton(panel, "GuideButton", "button_blue", Tr("Guide"), "guide_hand", {0, kGuideY, 0}, 320, kButtonHeight);
  guide.onClick.Add(guide.object().Add<GuideReplay>(), "ReplayGuide");
  // TRANSLATORS: the button that ends the game (desktop only).
  return MakeButton(panel, "QuitButton", "button_blue", Tr("Quit"), nullptr, {0, kQuitY, 0}, 320, kButtonHeight);
}

/// "Quit?" with its two answers, over the whole menu; its controller keeps
/// the home panel's quit button shown only where quitting is offered.
QuitDialog& BuildQuitDialog(SceneObject& canvas, Button& quitButton) {
  SceneObject& holder = Obj(canvas, "Quit", {}, 720, 1280);
  auto& quit = holder.Add<QuitDialog>();
  SceneObject& panel = MakeDialog(holder, "QuitDialog", 540, 400, /*startShown=*/false);
  // TRANSLATORS: asked before the game closes.
  MakeText(panel, "Title", Tr("Quit?"), {0, 90, 0}, 54, kInk, 460);
  MakeButton(panel, "YesButton", "button_blue", Tr("Yes"), nullptr, {-125, -80, 0}, 220, 96).onClick.Add(quit, "Yes");
  // Green, so it has the focus first: a gamepad's A pressed by habit keeps the game open.
  MakeButton(panel, "NoButton", "button_green", Tr("No"), nullptr, {125, -80, 0}, 220, 96).onClick.Add(quit, "No");
  quit.dialog = panel.parent();
  quit.quitButton = &quitButton.object();
  quitButton.onClick.Add(quit, "Open");
  return quit;
}

/// A vertical scroll view filling the list band; returns its content object
/// (origin at the middle of its top edge, which starts at the viewport's top).
SceneObject& BuildListScroll(SceneObject& panel, const char* name, Band band, float contentWidth) {
  const float height = band.top - band.bottom;
  // An opaque backing, so the room's decoration does not show between the cards.
  const float backingTop = std::min(band.top, kPatientHeaderBottom) + 10, backingBottom = band.bottom - 10;
  MakeImage(panel, "ListBacking", "list_backing", {0, (backingTop + backingBottom) / 2, 0}, kListBackingWidth,
            backingTop - backingBottom)
      .preserveAspect = false;
  SceneObject& scrollObject = Obj(panel, name, {0, (band.top + band.bottom) / 2, 0}, kViewportWidth, height);
  auto& scroll = scrollObject.Add<ScrollView>();
  SceneObject& viewport = Obj(scrollObject, "Viewport", {}, kViewportWidth, height);
  viewport.Add<RectClip>();
  SceneObject& content = Obj(viewport, "Content", {0, height / 2, 0}, contentWidth, height);
  content.pivot = {0.5f, 1.0f};
  scroll.viewport = &viewport;
  scroll.content = &content;
  return content;
}

/// The thumb beside a list that shows where in it the viewport is, from
/// `top` to `bottom` (design units).
void BuildScrollIndicator(SceneObject& panel, ScrollView& scroll, float top, float bottom) {
  SceneObject& track = Obj(panel, "ScrollIndicator", {kIndicatorX, (top + bottom) / 2, 0}, 12, top - bottom);
  track.Add<FadeGroup>();
  MakeImage(track, "Track", "scroll_track", {}, 12, top - bottom).preserveAspect = false;
  Image& thumb = MakeImage(track, "Thumb", "scroll_thumb", {}, 12, top - bottom);
  thumb.preserveAspect = false;
  auto& indicator = track.Add<ScrollIndicator>();
  indicator.scroll = &scroll;
  indicator.thumb = &thumb.object();
}

/// The title bar on its plate, which takes the taps over it: a list's button
/// passing beneath cannot be pressed there, where it does not show.
void BuildTitleBar(SceneObject& panel, const char* title, MainController& menu, bool withHome, float bottom) {
  const float plate = 640 - bottom + 12;  // the art's shadow hangs below its edge
  MakeImage(panel, "Header", "menu_header", {0, 640 - plate / 2, 0}, 720, plate, /*blocksPointer=*/true)
      .preserveAspect = false;
  MakeText(panel, "Title", Tr(title), {40, 560, 0}, 50, kInk, 360);
  MakeButton(panel, "BackButton", "button_round", "", "icon_back", {-290, 560, 0}, 100, 100).onClick.Add(menu, "Back");
  if (withHome)
    MakeButton(panel, "HomeButton", "button_round", "", "icon_home", {-180, 560, 0}, 100, 100).onClick.Add(menu, "Home");
}

SelectHospitalController& BuildHospitalPanel(SceneObject& panel, MainController& menu) {
  SceneObject& list = BuildListScroll(panel, "HospitalScroll", kHospitalBand, kHospitalCardWidth);
  list.SetName("HospitalList");
  auto& hospitals = list.Add<SelectHospitalController>();
  hospitals.selectHospitalButtonPrefab = &HospitalButtonPrefab();
  if (const Content* content = GetSceneContext().content) hospitals.hospitals = content->hospitalList;
  // After the controller, so it lays out the buttons the controller just made.
  auto& layout = list.Add<StackLayout>();
  layout.itemHeight = kHospitalCardHeight;
  layout.spacing = 24;
  layout.padding = 16;
  BuildTitleBar(panel, N_("Hospitals"), menu, /*withHome=*/false, kHospitalHeaderBottom);
  BuildScrollIndicator(panel, *list.GetInParent<ScrollView>(), kHospitalBand.top - 10, kHospitalBand.bottom + 10);
  return hospitals;
}

SelectPatientController& BuildPatientPanel(SceneObject& panel, MainController& menu) {
  SceneObject& list = BuildListScroll(panel, "PatientScroll", kPatientBand, kPatientCardWidth);
  list.SetName("PatientList");
  auto& patients = list.Add<SelectPatientController>();
  patients.patientButtonPrefab = &PatientButtonPrefab();
  patients.spacing = 20;
  // The first button opaque at rest, below the header.
  patients.padding = kPatientBand.top - kPatientHeaderBottom + 10;
  BuildScrollIndicator(panel, *list.GetInParent<ScrollView>(), kPatientHeaderBottom - 20, kPatientBand.bottom + 10);
  // Over the list, so the list passes beneath.
  BuildTitleBar(panel, N_("Patients"), menu, /*withHome=*/true, kPatientHeaderBottom);
  patients.hospitalTitle = &MakeText(panel, "HospitalName", "", {0, 478, 0}, 38, kInk, 600);
  return patients;
}

}  // namespace

void BuildMainScene(Engine& engine, SceneObject& root) {
  AudioButton::ApplyStoredSetting(engine);
  BuildGameStateObject(root);
  EnsureAtlasLoader(engine);

  SceneObject& canvas = Obj(root, "Canvas", {}, 720, 1280);
  Image& background = MakeImage(canvas, "Background", "background_menu", {}, 720, 1280);
  background.preserveAspect = false;
  background.sideTile = SpriteNamed("background_menu_side");  // the room goes on beside it on wide screens
  // and above (the wall) and below (the floor) on tall ones.
  background.topTile = SpriteNamed("background_menu_top");
  background.bottomTile = SpriteNamed("background_menu_bottom");
  BuildFallingPills(canvas, 720, 1280);

  // Made after the stored sound setting is applied, so with sound off it
  // starts muted and is not heard for the frame before the toggle starts.
  auto& music = Obj(canvas, "Music", {}).Add<AudioSource>();
  music.clip = "music_menu";
  music.isMusic = true;
  music.playOnActivate = true;

  // The menu object: its controllers first, so the animator finds the
  // operations its events name when it is created.
  SceneObject& menuObject = Obj(canvas, "Menu", {}, 720, 1280);
  auto& panels = menuObject.Add<MenuPanels>();
  auto& menu = menuObject.Add<MainController>();
  menuObject.Add<Animator>(&MenuAnimatorController());

  panels.homePanel = &MakePanel(menuObject, kHomePanel);
  Button& quitButton = BuildHomePanel(*panels.homePanel, menu);
  panels.hospitalPanel = &MakePanel(menuObject, kHospitalPanel);
  SelectHospitalController& hospitals = BuildHospitalPanel(*panels.hospitalPanel, menu);
  panels.patientPanel = &MakePanel(menuObject, kPatientPanel);
  hospitals.selectPatientController = &BuildPatientPanel(*panels.patientPanel, menu);

  // Outside the panels, so it applies the stored setting on the scene's first frame.
  BuildAudioButton(menuObject, {290, 560, 0});

  BuildBannerAd(canvas);
  // One game counted each time the menus open after a level (a level that
  // goes on to another level counts in the play scene).
  SceneObject& interstitial = BuildInterstitialAd(canvas).object();
  interstitial.SetActive(SceneController::lastScene == kPlayScene);

  BuildFade(canvas);
  menu.quitDialog = &BuildQuitDialog(canvas, quitButton);  // over everything it asks about
  BuildNoticeStrip(canvas);
}

}  // namespace wm
