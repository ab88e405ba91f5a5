#pragma once
// What the first-time guide has already shown, kept in the progress store as
// one integer per topic: 1 once shown, 0 (or absent) while still to show.
// Replaying the guide sets them all back to 0.
#include <array>
#include <string>

namespace wm {

class Preferences;

/// The guide's topics, in the order their cards come when several are due at once.
enum class GuideTopic {
  swap,       // the hand showing a first swap
  counters,   // what the target counters count
  bottomRow,  // several sicknesses: the treatment plan is cured from its bottom row up
  bombs,      // a bomb clears its row and column
  frozen,     // a frozen pill stays until a match thaws it
  twoColour,  // a two-colour pill matches either colour
};

inline constexpr std::array<GuideTopic, 6> kGuideTopics = {GuideTopic::swap,  GuideTopic::counters,
                                                          GuideTopic::bottomRow, GuideTopic::bombs,
                                                          GuideTopic::frozen, GuideTopic::twoColour};

/// The store key of a topic ("GUIDE_SWAP", ...).
const char* GuideKey(GuideTopic topic);

/// Whether the topic has been shown. A store that cannot be read counts as
/// a fresh one: the guide shows.
bool GuideSeen(const Preferences& prefs, GuideTopic topic);
/// Marks it shown. The session's store keeps a write that fails and tries
/// again (and tells the player); a store that throws is ignored here, the
/// worst being the card once more next time.
void MarkGuideSeen(Preferences& prefs, GuideTopic topic);
/// Every topic to be shown again.
void ReplayGuide(Preferences& prefs);

}  // namespace wm
