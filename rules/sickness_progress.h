#pragma once
// What is being treated, in play: the current sickness's name with "(2 of 4)"
// and a strip of one segment per sickness (cured, now, still to come), since
// the moves are shared by all of them. When a sickness of several is cured
// it gets a beat: a banner names it, says "cured", then announces the next.
//
// It only watches: the counters and the game state decide when a sickness is
// cured and when the next begins (TargetsController's cured animation), and
// nothing here changes them. While a card of the first-time guide is open
// the banner waits unseen (the card would cover it), and shows once the card
// closes; the card never waits for it, so play goes the same either way.
#include <string>
#include <vector>

#include "platform/component.h"

namespace wm {

class Animator;
class CharacterController;
class FadeGroup;
class GuideCards;
class GameState;
class Image;
class SceneObject;
class TargetsController;
class Text;
struct Patient;
struct Sprite;

class SicknessProgress : public Component {
 public:
  WM_COMPONENT(SicknessProgress)
  TargetsController* targets = nullptr;
  /// The patient in the header: smiles at each cure, and for good once all are cured. Optional.
  CharacterController* figure = nullptr;
  Text* label = nullptr;              // "Broken leg (2 of 4)"
  std::vector<Image*> segments;       // one per sickness, left to right; the rest hidden
  const Sprite* cured = nullptr;      // segment pictures
  const Sprite* current = nullptr;
  const Sprite* toCome = nullptr;
  /// The beat: its animator has the triggers "Cured" and "Next".
  Animator* banner = nullptr;
  Text* bannerTitle = nullptr;        // the sickness's name
  Text* bannerLine = nullptr;         // "cured!", then "Next: Fever"
  /// Over the banner's own fade: shuts it while a guide card is open. Optional, as `cards`.
  FadeGroup* bannerShade = nullptr;
  GuideCards* cards = nullptr;

  /// The sickness shown, -1 before the first frame.
  int shown() const { return shown_; }
  /// The banner is up, on its way up or on its way out (seen or waiting for a card).
  bool BannerShowing() const;

  /// The texts shown, from a sickness's name in the content: its translation
  /// on one line (a translation may break a long name for the treatment
  /// plan's two-line rows), in the header's line, the banner's title once the
  /// next one is named, and the banner's announcement of the next one.
  static std::string OneLineName(const std::string& sicknessName);
  static std::string LabelText(const std::string& sicknessName, int k, int n);
  static std::string CuredTitle(const std::string& sicknessName);
  static std::string NextLine(const std::string& sicknessName);

 protected:
  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  void Show(int sickness, bool curedToo);
  void KeepClearOfCards();
  GameState* gameState_ = nullptr;
  const Patient* patient_ = nullptr;
  int shown_ = -1;
  bool announced_ = false;
  bool lastDone_ = false;  // the banner said "cured" and waits for the next sickness
  bool waited_ = false;    // the banner ran unseen under a card: shown again when it closes
};

}  // namespace wm
