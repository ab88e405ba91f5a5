// The play screen's rules: header, target counters, moves and score, the
// win-or-loss check, hints, the dialogs with their state machine, and the fade.
#include <string>

#include "characters/character_controller.h"
#include "characters/recovering_figure.h"
#include "events/event_listener.h"
#include "menus/menu_widgets.h"
#include "menus/scene_controller.h"
#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/particle_emitter.h"
#include "platform/sprite.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "rules/hinting.h"
#include "rules/left_to_cure.h"
#include "rules/lost_dialog_controller.h"
#include "rules/move_controller.h"
#include "rules/objective_dialog_sickness_controller.h"
#include "rules/patient_name_controller.h"
#include "rules/play_controller.h"
#include "rules/play_screen_dialogs.h"
#include "rules/score_controller.h"
#include "rules/sickness_progress.h"
#include "rules/sound_cue.h"
#include "rules/target_controller.h"
#include "rules/targets_controller.h"
#include "rules/win_lose.h"
#include "rules/won_dialog_controller.h"
#include "scenes/ad_parts.h"
#include "scenes/fade.h"
#include "scenes/figure.h"
#include "scenes/play_animations.h"
#include "scenes/play_scene_parts.h"
#include "scenes/scene_builders.h"
#include "scenes/scene_context.h"
#include "scenes/tile_animations.h"

namespace wm {
namespace {

constexpr int kCounters = 3;
constexpr Color kCuredGreen{0.05f, 0.45f, 0.18f, 1};  // dark enough to read on the cream panel
constexpr int kObjectiveRows = 4;  // enough for the "Hard" patients
constexpr float kObjectiveRowPitch = 100;

/// Shrinks the objective dialog to the rows its patient needs: the row
/// controllers hide the rows past the patient's sicknesses on their first
/// frame, and this one, made after them, runs next in the same frame.
class ObjectiveDialogFit : public Component {
 public:
  WM_COMPONENT(ObjectiveDialogFit)
  SceneObject* rows = nullptr;   // holds the rows, the lowest first
  std::vector<SceneObject*> top;  // moved down with the top edge
  SceneObject* bottom = nullptr;  // moved up with the bottom edge

  void OnFirstFrame() override {
    int shown = 0;
    for (size_t i = 0; i < rows->childCount(); ++i) shown += rows->child(i)->activeSelf() ? 1 : 0;
    const float cut = static_cast<float>(kObjectiveRows - std::max(shown, 1)) * kObjectiveRowPitch;
    SceneObject& panel = object();
    panel.SetRect(panel.size.x, panel.size.y - cut);
    for (SceneObject* o : top) o->localPosition.y -= cut / 2;
    bottom->localPosition.y += cut / 2;
    // The shown rows sit in the middle of the room between the subtitle and the button.
    rows->localPosition.y += cut / 2;
  }
};

AudioSource& MakeSound(SceneObject& o, const char* clip, bool playOnActivate = false) {
  auto& source = o.Add<AudioSource>();
  source.clip = clip;
  source.playOnActivate = playOnActivate;
  return source;
}

// --- header -----------------------------------------------------------------

void BuildHeader(PlayScene& s, SceneObject& rules, PlayController& play) {
  SceneObject& hud = *s.hud;
  Image& bar = MakeImage(hud, "HeaderBar", "header_bar", {0, 560, 0}, 720, 160);
  bar.preserveAspect = false;
  bar.topTile = SpriteNamed("header_bar_top");  // on tall screens the header reaches the window's top edge
  // The patient stands at the left of the header; the background figure's
  // place is left to the figures' builder.
  s.figureAnchor = &Obj(hud, "FigureAnchor", {-255, 515, 0});

  auto& names = rules.Add<PatientNameController>();
  // Dark letters: white on the light blue of the bar read at about 2.3:1.
  names.patientName = &MakeText(hud, "PatientName", "", {10, 606, 0}, 36, kInk, 360);
  // The word's colours (green, yellow, red) read only on a near-black chip.
  MakeImage(hud, "DifficultyChip", "label_chip", {10, 567, 0}, 200, 34).preserveAspect = false;
  names.difficulty = &MakeText(hud, "Difficulty", "", {10, 567, 0}, 24, kWhite, 180);

  // What is being treated: the sickness's name with "2 of 4", and a strip
  // of one segment per sickness along the bottom of the header.
  auto& progress = rules.Add<SicknessProgress>();
  progress.label = &MakeText(hud, "SicknessLabel", "", {30, 531, 0}, 24, kInk, 420);
  progress.cured = SpriteNamed("progress_done");
  progress.current = SpriteNamed("progress_now");
  progress.toCome = SpriteNamed("progress_todo");
  constexpr int kSegments = 5;
  constexpr float kSegmentW = 54, kSegmentGap = 8;
  SceneObject& strip = Obj(hud, "SicknessStrip", {30, 503, 0});
  for (int i = 0; i < kSegments; ++i)
    progress.segments.push_back(&MakeImage(strip, "Segment" + std::to_string(i), "progress_todo",
                                           {(i - (kSegments - 1) / 2.0f) * (kSegmentW + kSegmentGap), 0, 0},
                                           kSegmentW, 14));
  s.sicknessProgress = &progress;

  MakeText(hud, "MovesCaption", Tr("Moves"), {-110, 440, 0}, 28, kInk, 140);
  Text& moves = MakeText(hud, "Moves", "0", {-10, 440, 0}, 40, kInk, 100);
  moves.object().Add<Animator>(&MovedAnimation());
  MakeText(hud, "ScoreCaption", Tr("Score"), {110, 440, 0}, 28, kInk, 140);
  Text& score = MakeText(hud, "Score", "0", {245, 440, 0}, 40, kInk, 150);
  score.object().Add<Animator>(&ScoredAnimation());

  Button& options = MakeButton(hud, "OptionsButton", "button_blue", "", "icon_pause", {300, 585, 0}, 84, 84);
  options.onClick.Add(play, "Options");

  s.moves = &rules.Add<MoveController>();
  s.moves->text = &moves;
  s.score = &rules.Add<ScoreController>();
  s.score->score = &score;
}

// --- target counters --------------------------------------------------------

void BuildTargets(PlayScene& s) {
  const SceneContext& ctx = GetSceneContext();
  SceneObject& row = Obj(*s.hud, "Targets", {0, 330, 0}, 720, 140);
  row.Add<FadeGroup>();
  for (int i = 0; i < kCounters; ++i) {
    // Left to right: the tiles offer themselves to the counters in this order.
    SceneObject& counter = Obj(row, "Target" + std::to_string(i), {-225.0f + 225.0f * i, 0, 0}, 200, 130);
    MakeImage(counter, "Slot", "target_slot", {-40, 0, 0}, 124, 124);
    auto& target = counter.Add<TargetController>();
    target.scoreMatchMade = ctx.channels ? &ctx.channels->scoreMatchMade : nullptr;
    target.targetImage = &MakeImage(counter, "TargetImage", nullptr, {-40, 4, 0}, 84, 84);
    target.targetText = &MakeText(counter, "Count", Fill(Tr("x{0}"), 12), {55, 0, 0}, 40, kInk, 110);
    target.ps = &counter.Add<ParticleEmitter>();
    target.ps->startColor = {1, 0.85f, 0.2f, 1};
    counter.Add<SoundCue>().source = &MakeSound(counter, "score");
    counter.Add<Animator>(&CounterThrobAnimation());
  }
  s.targets = &row.Add<TargetsController>();
  row.Add<SoundCue>().source = &MakeSound(row, "cure");
  row.Add<Animator>(&CuredAnimation());
}

// --- dialogs ----------------------------------------------------------------

void BuildObjectiveDialog(SceneObject& screen, PlayController& play) {
  SceneObject& panel = MakeDialog(screen, "ObjectiveDialog", 600, 800, /*startShown=*/true);
  Text& title = MakeText(panel, "Title", Tr("Treatment plan"), {0, 320, 0}, 46, kInk, 520);
  // TRANSLATORS: under "Treatment plan"; the rows of pills are cured from the bottom one up.
  Text& subtitle = MakeText(panel, "Subtitle", Tr("Collect the pills, bottom row first"), {0, 260, 0}, 24, kInk, 520);
  SceneObject& rows = Obj(panel, "Sicknesses", {0, 0, 0});
  // Rows from the bottom up: the lowest row is the first sickness to cure.
  for (int k = 0; k < kObjectiveRows; ++k) {
    SceneObject& row = Obj(rows, "Sickness" + std::to_string(k), {0, -170.0f + kObjectiveRowPitch * k, 0}, 540, 90);
    auto& rowController = row.Add<ObjectiveDialogSicknessController>();
    // The name and the pills keep clear of the panel's dashed inner frame (x ±268).
    rowController.sicknessName = &MakeText(row, "Name", "", {-122, 0, 0}, 30, kInk, 280);
    // Room for two lines: a translation may break a long name ("Gehirn-/erschütterung").
    rowController.sicknessName->object().SetRect(280, 84);
    rowController.pill1 = &MakeImage(row, "Pill1", nullptr, {44, 0, 0}, 72, 72);
    rowController.pill2 = &MakeImage(row, "Pill2", nullptr, {124, 0, 0}, 72, 72);
    rowController.pill3 = &MakeImage(row, "Pill3", nullptr, {204, 0, 0}, 72, 72);
  }
  Button& playButton = MakeButton(panel, "PlayButton", "button_green", Tr("Play"), "icon_play", {0, -300, 0}, 300, 96);
  playButton.onClick.Add(play, "Play");
  auto& fit = panel.Add<ObjectiveDialogFit>();
  fit.rows = &rows;
  fit.top = {&title.object(), &subtitle.object()};
  fit.bottom = &playButton.object();
}

SceneObject& BuildOptionsDialog(SceneObject& screen, PlayController& play) {
  SceneObject& panel = MakeDialog(screen, "OptionsDialog", 540, 720, /*startShown=*/false);
  MakeText(panel, "Title", Tr("Paused"), {0, 270, 0}, 48, kInk, 480);
  MakeButton(panel, "ResumeButton", "button_green", Tr("Resume"), "icon_play", {0, 140, 0}, 320, 96).onClick.Add(play, "Play");
  MakeButton(panel, "RestartButton", "button_blue", Tr("Restart"), "icon_restart", {0, 20, 0}, 320, 96)
      .onClick.Add(play, "Restart");
  SceneObject& audioSlot = Obj(panel, "AudioToggleSlot", {0, -230, 0}, 120, 120);
  BuildAudioButton(audioSlot);
  return panel;  // the menu button is added once the fade exists
}

// The won dialog: the patient recovering behind the card, the stars one by
// one, the final score, the conditions, and a spark per move left over.
constexpr int kSpares = 6;  // sparks shown at most; more moves left still read in the text

SceneObject& BuildWonDialog(SceneObject& screen, PlayController& play, PlayScreenDialogs& dialogs) {
  SceneObject& panel = MakeDialog(screen, "WonDialog", 600, 800, /*startShown=*/false);
  SceneObject& dialog = *panel.parent();
  MakeSound(dialog, "win", /*playOnActivate=*/true);

  // Behind the card (after the dim, before the panel): the patient, well
  // again, rises over its top edge; the play screen's "Won" state lifts it.
  SceneObject& recovered = Obj(dialog, "Recovered", {0, 470, 0});
  recovered.SetSiblingIndex(1);
  CharacterController& figure = BuildFigure(recovered, "RecoveredFigure", 0.8f);
  figure.fadeOutTime = 1.0f;
  figure.object().Add<Animator>(&CheerAnimation());
  auto& recovery = recovered.Add<RecoveringFigure>();
  recovery.figure = &figure;
  recovery.delay = 0.35f;

  MakeText(panel, "Title", Tr("Cured!"), {0, 320, 0}, 54, kInk, 520);

  auto& won = dialog.Add<WonDialogController>();
  won.cross = SpriteNamed("cross");
  SceneObject& stars = Obj(panel, "Stars", {0, 195, 0});
  const Vec3 starPos[3] = {{-140, -10, 0}, {0, 15, 0}, {140, -10, 0}};
  const float starSize[3] = {110, 140, 110};
  Image* starImages[3];
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    MakeImage(stars, "StarSlot" + n, "star_empty", starPos[i], starSize[i], starSize[i]);
    starImages[i] = &MakeImage(stars, "Star" + n, "star_full", starPos[i], starSize[i], starSize[i]);
  }
  won.star1 = starImages[0];
  won.star2 = starImages[1];
  won.star3 = starImages[2];
  const char* starClips[3] = {"star", "star_2", "star_3"};
  for (int i = 0; i < 3; ++i) {
    dialogs.stars.push_back(&starImages[i]->object());
    dialogs.starSounds.push_back(&MakeSound(screen, starClips[i]));
  }

  won.finalScore = &MakeText(panel, "FinalScore", "", {0, 88, 0}, 40, kInk, 520);

  // The third is written with its threshold when the dialog opens.
  // TRANSLATORS: the conditions of the three stars when a patient is cured.
  const std::string conditions[3] = {Tr("Patient cured"),
                                     Fill(TrN("At least {0} move left", "At least {0} moves left", 3), 3), ""};
  Image* checks[3];
  Text* texts[3];
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const float y = 15.0f - 62.0f * i;
    checks[i] = &MakeImage(panel, "Check" + n, "check", {-215, y, 0}, 50, 50);
    // From just right of the check to the panel's inner frame.
    texts[i] = &MakeText(panel, "Condition" + n, conditions[i], {40, y, 0}, 28, kInk, 420);
  }
  won.check1 = checks[0];
  won.check2 = checks[1];
  won.check3 = checks[2];
  won.text1 = texts[0];
  won.text2 = texts[1];
  won.text3 = texts[2];

  // Moves left over: a spark each, ticked off one by one; no points.
  SceneObject& spares = Obj(panel, "Spares", {0, -190, 0});
  won.movesLeft = &MakeText(spares, "MovesLeft", "", {0, 26, 0}, 26, kCuredGreen, 520);
  for (int i = 0; i < kSpares; ++i) {
    Image& spark = MakeImage(spares, "Spare" + std::to_string(i + 1), "sparkle",
                             {(i - (kSpares - 1) / 2.0f) * 46.0f, -16, 0}, 36, 36);
    won.spares.push_back(&spark);
    dialogs.spares.push_back(&spark.object());
  }
  dialogs.spareSound = &MakeSound(screen, "spare");
  play.wonDialog = &won;

  MakeButton(panel, "NextButton", "button_green", Tr("Next"), "icon_next", {125, -300, 0}, 230, 96)
      .onClick.Add(play, "NextPatient");
  return panel;
}

/// What the patient still needs, between the message and the offer: a row
/// of the pills the counters still want, and the sicknesses still to come.
void BuildLeftToCure(SceneObject& panel) {
  SceneObject& block = Obj(panel, "LeftToCure", {0, 70, 0}, 560, 200);
  auto& left = block.Add<LeftToCure>();
  // TRANSLATORS: over the pills the patient still needs when the moves ran out.
  MakeText(block, "Caption", Tr("Still to cure:"), {0, 70, 0}, 28, kInk, 520);
  constexpr int kSlots = 4;
  left.pitch = 130;
  for (int i = 0; i < kSlots; ++i) {
    SceneObject& slot = Obj(block, "Slot" + std::to_string(i), {}, 120, 70);
    LeftToCure::Slot entry;
    entry.root = &slot;
    entry.pill = &MakeImage(slot, "Pill", nullptr, {-28, 0, 0}, 60, 60);
    entry.count = &MakeText(slot, "Count", "", {32, 0, 0}, 28, kInk, 60);
    left.slots.push_back(entry);
  }
  left.more = &MakeText(block, "More", "", {0, -68, 0}, 26, kInk, 520);
}

SceneObject& BuildLostDialog(PlayScene& s, SceneObject& screen, PlayController& play) {
  SceneObject& panel = MakeDialog(screen, "LostDialog", 600, 800, /*startShown=*/false);
  SceneObject& dialog = *panel.parent();
  MakeSound(dialog, "loss", /*playOnActivate=*/true);
  dialog.Add<LostDialogController>().playController = &play;
  MakeText(panel, "Title", Tr("Out of moves"), {0, 320, 0}, 50, kInk, 520);
  MakeText(panel, "Message", Tr("The patient still needs you."), {0, 250, 0}, 28, kInk, 520);
  BuildLeftToCure(panel);
  // The offer above the button row: the menu on the left, restart on the right.
  MakeButton(panel, "RestartButton", "button_green", Tr("Restart"), "icon_restart", {125, -300, 0}, 230, 96)
      .onClick.Add(play, "Restart");
  s.rewardVideo = &BuildRewardVideo(panel, s.moves);
  return panel;
}

void AddMenuButton(SceneObject& panel, Vec3 pos, float w, SceneController& scenes) {
  MakeButton(panel, "MenuButton", "button_blue", Tr("Menu"), "icon_home", pos, w, 96).onClick.Add(scenes, "GoMainScene");
}

}  // namespace

void BuildPlayRules(PlayScene& s) {
  // Counters and header are drawn over the board, so tiles flying up to a
  // counter stay visible all the way, and new tiles emerge from behind the band.
  s.hud->SetSiblingIndex(s.boardArea->siblingIndex());

  // The play screen object carries the screen's state machine; its dialogs
  // are its children, drawn over the board and under the fade.
  SceneObject& screen = Obj(*s.overlayLayer, "PlayScreen", {}, 720, 1280);
  auto& play = screen.Add<PlayController>();
  s.playController = &play;

  SceneObject& rules = Obj(*s.hud, "Rules", {});
  BuildHeader(s, rules, play);
  BuildTargets(s);

  s.sicknessProgress->targets = s.targets;

  s.winLose = &rules.Add<WinLose>();
  s.winLose->playController = &play;
  s.winLose->targets = s.targets;
  s.moves->winLose = s.winLose;
  s.targets->winLose = s.winLose;

  // On from the start: a stuck player gets a hint before the first move too.
  s.hinting = &s.boardArea->Add<Hinting>();
  // The hint's arrow is drawn over the tiles and under the dialogs; it never takes the pointer.
  SceneObject& arrow = Obj(*s.overlayLayer, "HintArrow", {}, 84, 54);
  arrow.SetSiblingIndex(0);
  MakeImage(arrow, "Picture", "hint_arrow", {}, 84, 54);
  arrow.Add<Animator>(&HintArrowAnimation());
  arrow.SetActive(false);
  s.hinting->arrow = &arrow;

  // The beat of a cured sickness, over the top of the board; it never takes the pointer.
  // Its place carries the shade that hides it while a guide card is open.
  SceneObject& place = Obj(*s.overlayLayer, "SicknessBannerPlace", {0, 60, 0}, 640, 190);
  place.SetSiblingIndex(0);
  s.sicknessProgress->bannerShade = &place.Add<FadeGroup>();
  SceneObject& banner = Obj(place, "SicknessBanner", {}, 640, 190);
  banner.Add<FadeGroup>().alpha = 0;
  MakeImage(banner, "Panel", "panel_small", {}, 640, 190).preserveAspect = false;
  s.sicknessProgress->bannerTitle = &MakeText(banner, "Title", "", {0, 32, 0}, 32, kInk, 580);
  s.sicknessProgress->bannerLine = &MakeText(banner, "Line", "", {0, -36, 0}, 30, kCuredGreen, 580);
  s.sicknessProgress->banner = &banner.Add<Animator>(&SicknessBannerAnimation());

  BuildObjectiveDialog(screen, play);
  SceneObject& options = BuildOptionsDialog(screen, play);
  auto& dialogs = screen.Add<PlayScreenDialogs>();
  SceneObject& won = BuildWonDialog(screen, play, dialogs);
  SceneObject& lost = BuildLostDialog(s, screen, play);

  dialogs.objectiveDialog = screen.FindChild("ObjectiveDialog");
  dialogs.optionsDialog = options.parent();
  dialogs.wonDialog = won.parent();
  dialogs.lostDialog = lost.parent();
  dialogs.starSound = &MakeSound(screen, "star");
  screen.Add<Animator>(&PlayScreenAnimation());

  // The fade last, so it is drawn over everything.
  s.sceneController = &BuildFade(*s.overlayLayer);
  AddMenuButton(options, {0, -100, 0}, 320, *s.sceneController);
  AddMenuButton(won, {-125, -300, 0}, 230, *s.sceneController);
  AddMenuButton(lost, {-125, -300, 0}, 230, *s.sceneController);  // the button row, beside restart
}

void ConnectPlayScene(PlayScene& s) {
  const SceneContext& ctx = GetSceneContext();
  if (s.patientFigure) s.targets->characters = {s.patientFigure};
  s.sicknessProgress->figure = s.patientFigure;
  s.playController->backgroundCharacter = s.backgroundFigure;

  Engine& engine = s.canvas->engine();
  SceneObject& listeners = engine.CreateObject("RulesListeners", s.hud);
  auto listen = [&](const char* name, GameEvent* channel) -> SceneObjectEvent& {
    auto& l = engine.CreateObject(name, &listeners).Add<EventListener>();
    l.gameEvent = channel;
    return l.actions;
  };
  Channels* ch = ctx.channels;
  listen("moveMade", ch ? &ch->moveMade : nullptr).Add(*s.moves, "MoveMade").Add(*s.hinting, "MoveMade");
  listen("scoreMatchMade", ch ? &ch->scoreMatchMade : nullptr)
      .Add(*s.score, "MatchScored")
      .Add(*s.targets, "CheckWhetherCured");
  listen("nonScoreMatchMade", ch ? &ch->nonScoreMatchMade : nullptr).Add(*s.score, "NonMatchScored");
}

}  // namespace wm
