#include "rules/sickness_progress.h"

#include <cassert>
#include <string>

#include "characters/character_controller.h"
#include "characters/mouth_controller.h"
#include "content/content_model.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/translation.h"
#include "platform/ui.h"
#include "rules/guide_cards.h"
#include "rules/targets_controller.h"
#include "state/game_state.h"

namespace wm {

std::string SicknessProgress::OneLineName(const std::string& sicknessName) {
  std::string name = TrC("sickness name", sicknessName);
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '-' && i + 1 < name.size() && name[i + 1] == '\n') {
      ++i;  // a break inside a word: the word is whole again
      continue;
    }
    out += name[i] == '\n' ? ' ' : name[i];
  }
  return out;
}

std::string SicknessProgress::LabelText(const std::string& sicknessName, int k, int n) {
  // TRANSLATORS: in play, the sickness being treated and where it stands among the patient's: "Fever (2 of 4)".
  const std::string pattern = Tr("{0} ({1} of {2})");
  return Fill(pattern, {OneLineName(sicknessName), std::to_string(k), std::to_string(n)});
}

std::string SicknessProgress::CuredTitle(const std::string& sicknessName) {
  // TRANSLATORS: the banner's title once the next sickness is announced; {0} is the cured one's name.
  const std::string pattern = Tr("{0} cured!");
  return Fill(pattern, {OneLineName(sicknessName)});
}

std::string SicknessProgress::NextLine(const std::string& sicknessName) {
  // TRANSLATORS: the banner announces the sickness treated next; {0} is its name.
  const std::string pattern = Tr("Next: {0}");
  return Fill(pattern, {OneLineName(sicknessName)});
}

bool SicknessProgress::BannerShowing() const {
  if (announced_) return true;  // said "cured", the next one still to be named
  if (!banner) return false;
  if (banner->IsTriggerSet("Cured") || banner->IsTriggerSet("Next") || !banner->IsInState("Hidden")) return true;
  const FadeGroup* fade = banner->object().Get<FadeGroup>();
  return fade && fade->alpha > 0;
}

void SicknessProgress::KeepClearOfCards() {
  if (!cards || !bannerShade || !banner) return;
  if (cards->CardOpen()) {
    waited_ = waited_ || BannerShowing();
    bannerShade->alpha = 0;
    return;
  }
  bannerShade->alpha = 1;
  if (!waited_) return;
  waited_ = false;
  // Again from where the beat stands: its cure, or the next one announced
  // (its texts are kept; it may have run to its end unseen).
  banner->Play(banner->IsInState("Cured") ? "Cured" : "Next");
}

void SicknessProgress::OnFirstFrame() {
  gameState_ = engine().Find<GameState>();
  assert(gameState_ && "SicknessProgress: no GameState in the loaded scenes");
  // Kept: the level's patient stays for the scene, while the index moves on
  // to the next one as soon as the won dialog's Next is pressed.
  patient_ = gameState_->CurrentPatient();
  Show(gameState_->currentSickness, false);
}

void SicknessProgress::Show(int sickness, bool curedToo) {
  shown_ = sickness;
  const Patient* patient = patient_;
  const int n = patient ? static_cast<int>(patient->sicknesses.size()) : 0;
  if (label && sickness >= 0 && sickness < n)
    label->text = LabelText(patient->sicknesses[static_cast<size_t>(sickness)]->sicknessName, sickness + 1, n);
  for (size_t i = 0; i < segments.size(); ++i) {
    Image* s = segments[i];
    if (!s) continue;
    const int k = static_cast<int>(i);
    s->object().SetActive(k < n);
    s->sprite = k < sickness || (k == sickness && curedToo) ? cured : k == sickness ? current : toCome;
  }
}

void SicknessProgress::OnLateFrame() {
  const Patient* patient = patient_;
  if (!gameState_ || !patient) return;
  // The last tile of a sickness that is not the last has arrived: the beat.
  if (!announced_ && targets && targets->SwitchingSickness() && gameState_->currentSickness == shown_) {
    announced_ = true;
    Show(shown_, true);
    if (bannerTitle) bannerTitle->text = OneLineName(patient->sicknesses[static_cast<size_t>(shown_)]->sicknessName);
    // TRANSLATORS: the banner when one sickness of several is cured, under its name.
    if (bannerLine) bannerLine->text = Tr("cured!");
    if (banner) banner->SetTrigger("Cured");
    if (figure) figure->Smile();
  }
  // The last one cured: the whole strip is done.
  if (!lastDone_ && targets && targets->AllCured() && !targets->SwitchingSickness() &&
      gameState_->currentSickness == shown_) {
    lastDone_ = true;
    Show(shown_, true);
  }
  // Well again: the smile stays (a smile still running would end on the sad mouth).
  if (lastDone_ && figure && figure->mouth && figure->mouth->happyMouth) {
    const Image* mouth = figure->mouth->object().Get<Image>();
    if (mouth && mouth->sprite != figure->mouth->happyMouth) figure->mouth->SetHappyMouth();
  }
  if (gameState_->currentSickness != shown_) {
    Show(gameState_->currentSickness, false);
    if (announced_) {
      const auto k = static_cast<size_t>(shown_);
      // TRANSLATORS: the banner announces the sickness treated next; {0} is its name.
      // TRANSLATORS: the banner's title once the next sickness is announced; {0} is the cured one's name.
      if (bannerTitle && k > 0 && k <= patient->sicknesses.size())
        bannerTitle->text = Fill(Tr("{0} cured!"), {TrC("sickness name", patient->sicknesses[k - 1]->sicknessName)});
      if (bannerLine && k < patient->sicknesses.size())
        bannerLine->text = Fill(Tr("Next: {0}"), {TrC("sickness name", patient->sicknesses[k]->sicknessName)});
      if (banner) banner->SetTrigger("Next");
      announced_ = false;
    }
  }
  KeepClearOfCards();
}

}  // namespace wm
