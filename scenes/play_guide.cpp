// The first-time guide on the play screen: the hand that shows a first swap
// and one card per topic, drawn over the board and the dialogs, under the
// fade. What each card shows is fixed art: the ideas are the same on every
// level, and a card is seen once.
#include <string>

#include "events/event_listener.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "rules/guide_cards.h"
#include "rules/guide_hand.h"
#include "rules/sickness_progress.h"
#include "menus/scene_controller.h"
#include "scenes/play_scene_parts.h"
#include "scenes/scene_builders.h"
#include "scenes/scene_context.h"

namespace wm {
namespace {

constexpr Color kDim{0, 0, 0, 0.45f};
constexpr float kPanelW = 580, kPanelH = 620;
constexpr float kPanelY = -90;  // below the counters, so the counters card can point up at them

// The hand: an object at the fingertip with the picture hung from it.
SceneObject& BuildHand(SceneObject& layer, GuideCards& cards) {
  SceneObject& tip = Obj(layer, "GuideHand", {});
  SceneObject& hand = Obj(tip, "Hand", {});
  hand.Add<FadeGroup>();
  // The art's fingertip is at (38, 7) of its 120 x 150: hang the picture so
  // that point lies on the object's origin.
  MakeImage(hand, "Picture", "guide_hand", {60 - 38, -(75 - 7), 0}, 120, 150);
  auto& g = tip.Add<GuideHand>();
  g.cards = &cards;
  g.hand = &hand;
  return tip;
}

Image& Pill(SceneObject& parent, const std::string& name, const char* sprite, Vec3 pos, float size) {
  return MakeImage(parent, name, sprite, pos, size, size);
}

void CountersPicture(SceneObject& picture) {
  MakeImage(picture, "Slot", "target_slot", {-50, 0, 0}, 124, 124);
  Pill(picture, "Pill", "pill_red", {-50, 4, 0}, 84);
  MakeText(picture, "Count", Fill(Tr("x{0}"), 12), {50, 0, 0}, 44, kInk, 110);
}

void BottomRowPicture(SceneObject& picture) {
  // Two rows of a treatment plan, the lower one first, and an arrow up.
  const char* rows[2][3] = {{"pill_blue", "pill_yellow", "pill_green"}, {"pill_red", "pill_purple", "pill_orange"}};
  for (int r = 0; r < 2; ++r) {
    const float y = -34.0f + 68.0f * static_cast<float>(r);
    MakeText(picture, "Order" + std::to_string(r + 1), std::to_string(r + 1), {-40, y, 0}, 36, kInk, 50);
    for (int i = 0; i < 3; ++i)
      Pill(picture, "Pill" + std::to_string(r) + std::to_string(i), rows[r][i], {20.0f + 64.0f * i, y, 0}, 58);
  }
  Image& arrow = MakeImage(picture, "Arrow", "icon_next", {-110, 0, 0}, 80, 80);
  arrow.color = kInk;
  arrow.object().localRotation = 90;  // the arrow points right: turned, up
}

void MarkedPillPicture(SceneObject& picture, const char* pill, const char* mark, float markSize) {
  // The mark over the pill as the board shows it, at a size to be seen.
  Pill(picture, "Pill", pill, {0, 0, 0}, 120);
  Pill(picture, "Mark", mark, {0, 0, 0}, markSize);
}

void BombPicture(SceneObject& picture) {
  // The board's bomb mark (ring, bomb in the corner, spark) at 1.3 times a tile.
  constexpr float k = 1.3f;
  Pill(picture, "Pill", "pill_orange", {0, 0, 0}, 84 * k);
  Pill(picture, "Ring", "bomb_ring", {0, 0, 0}, 100 * k);
  Pill(picture, "Badge", "tile_bomb", {22 * k, -20 * k, 0}, 58 * k);
  Pill(picture, "Spark", "bomb_spark", {41 * k, 3 * k, 0}, 26 * k);
}

void TwoColourPicture(SceneObject& picture) {
  // Three pills that make a run: the middle one shares a colour with each side.
  Pill(picture, "Left", "pill_red", {-110, 0, 0}, 100);
  Pill(picture, "TwoColour", "pill_red_blue", {0, 0, 0}, 100);
  Pill(picture, "Right", "pill_blue", {110, 0, 0}, 100);
}

struct CardText {
  GuideTopic topic;
  std::string name, title, body;
};

GuideCards::Card BuildCard(SceneObject& layer, GuideCards& cards, const CardText& text) {
  SceneObject& root = Obj(layer, text.name, {}, 720, 1280);
  root.Add<FadeGroup>();
  // A tap anywhere closes the card; the dim keeps every tap off the board.
  Image& dim = MakeImage(root, "Dim", "fade", {}, 720, 1280, /*blocksPointer=*/true);
  dim.color = kDim;
  dim.preserveAspect = false;
  dim.sideTile = dim.sprite;  // the whole window dims, the bars beside or above the design area too
  auto& tapAnywhere = dim.object().Add<Button>();
  tapAnywhere.clickSound.clear();
  tapAnywhere.onClick.Add(cards, "Dismiss");

  // The panel lets taps through to the dim, so a tap on it closes the card too.
  Image& panelImage = MakeImage(root, "Panel", "panel", {0, kPanelY, 0}, kPanelW, kPanelH);
  panelImage.preserveAspect = false;
  SceneObject& panel = panelImage.object();

  MakeText(panel, "Title", text.title, {0, 235, 0}, 42, kInk, 500);
  SceneObject& picture = Obj(panel, "Picture", {0, 105, 0}, 500, 150);
  switch (text.topic) {
    case GuideTopic::counters: CountersPicture(picture); break;
    case GuideTopic::bottomRow: BottomRowPicture(picture); break;
    case GuideTopic::bombs: BombPicture(picture); break;
    case GuideTopic::frozen: MarkedPillPicture(picture, "pill_blue", "tile_frozen", 136); break;
    case GuideTopic::twoColour: TwoColourPicture(picture); break;
    case GuideTopic::swap: break;
  }
  // Three lines; a translation keeps to about as many letters per line.
  Text& body = MakeText(panel, "Body", text.body, {0, -60, 0}, 22, kInk, 520);
  body.object().SetRect(520, 150);
  // TRANSLATORS: the button that closes a card of the first-time guide.
  Button& ok = MakeButton(panel, "GuideGotIt", "button_green", Tr("Got it"), "check", {0, -225, 0}, 320, 92);
  ok.onClick.Add(cards, "Dismiss");
  ok.firstFocus = true;  // the keyboard's focus, over everything the dim covers
  ok.focusRadius = 46;

  if (text.topic == GuideTopic::counters) {
    // Points up at the row of counters, which the dim lets show through.
    Image& arrow = MakeImage(root, "PointsAtCounters", "icon_next", {0, 250, 0}, 96, 96);
    arrow.object().localRotation = 90;
  }
  root.SetActive(false);
  return GuideCards::Card{text.topic, &root, &ok};
}

}  // namespace

void BuildPlayGuide(PlayScene& s) {
  Engine& engine = s.canvas->engine();
  SceneObject& layer = Obj(*s.overlayLayer, "Guide", {}, 720, 1280);
  // Over the dialogs, under the fade that ends the scene.
  if (s.sceneController) layer.SetSiblingIndex(s.sceneController->object().siblingIndex());

  auto& cards = layer.Add<GuideCards>();
  cards.playController = s.playController;
  cards.targets = s.targets;
  // The banner of a cure waits while a card is open, which would cover it.
  if (s.sicknessProgress) s.sicknessProgress->cards = &cards;
  SceneObject& hand = BuildHand(layer, cards);

  // Each card's text is three short lines; a translation keeps to about as
  // many letters per line (the card does not wrap) and places its own breaks.
  const CardText texts[] = {
      // TRANSLATORS: title of the first-time guide's card about the target counters.
      {GuideTopic::counters, "GuideCounters", Tr("Collect the pills"),
       // TRANSLATORS: a guide card's text: three lines of at most about 38 letters.
       Tr("Each counter shows a pill the patient\nneeds and how many are still missing.\nMatch that pill to count it down to 0.")},
      // TRANSLATORS: title of the guide's card about patients with several sicknesses.
      {GuideTopic::bottomRow, "GuideBottomRow", Tr("Bottom row first"),
       // TRANSLATORS: a guide card's text: three lines of at most about 38 letters.
       Tr("This patient has several sicknesses,\ncured one at a time: the treatment plan\nstarts with its bottom row and goes up.")},
      // TRANSLATORS: title of the guide's card about bomb pills.
      {GuideTopic::bombs, "GuideBombs", Tr("Bombs"),
       // TRANSLATORS: a guide card's text: three lines of at most about 38 letters.
       Tr("Match a pill with a bomb and it clears\nits whole row and column, and sets off\nany other bomb it reaches.")},
      // TRANSLATORS: title of the guide's card about frozen pills.
      {GuideTopic::frozen, "GuideFrozen", Tr("Frozen pills"),
       // TRANSLATORS: a guide card's text: three lines of at most about 38 letters.
       Tr("A frozen pill cannot be swapped, and\nthe pills above it cannot fall past it.\nMatch it where it stands to thaw it.")},
      // TRANSLATORS: title of the guide's card about pills of two colours.
      {GuideTopic::twoColour, "GuideTwoColour", Tr("Two-colour pills"),
       // TRANSLATORS: a guide card's text, under a red, a red-and-blue and a blue pill.
       Tr("A pill of two colours matches pills\nof either colour: these three in a row\nmake a run.")},
  };
  for (const CardText& t : texts) cards.cards.push_back(BuildCard(layer, cards, t));
  // Drawn over the hand, which waits while a card is open anyway.
  hand.SetSiblingIndex(0);

  // The hand is done once the player swaps.
  const SceneContext& ctx = GetSceneContext();
  auto& listener = engine.CreateObject("GuideMoveMade", &layer).Add<EventListener>();
  listener.gameEvent = ctx.channels ? &ctx.channels->moveMade : nullptr;
  listener.actions.Add(*hand.Get<GuideHand>(), "MoveMade");
}

}  // namespace wm
