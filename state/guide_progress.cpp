/*
 * Keeps one shown-or-not integer per guide topic in the preferences store. Reads and writes both
 * go through GuideKey, and a std::exception from the store stops here: a failed read counts as
 * unseen, a failed write is dropped.
 */
#include "state/guide_progress.h"

#include <exception>

#include "platform/preferences.h"

namespace wm {
namespace {
void Store(Preferences& prefs, GuideTopic topic, int32_t value) {
  try {
    prefs.SetInt(GuideKey(topic), value);
  } catch (const std::exception&) {
    // Only a store other than the session's throws; see MarkGuideSeen.
  }
}
}  // namespace

const char* GuideKey(GuideTopic topic) {
  switch (topic) {
    case GuideTopic::swap: return "GUIDE_SWAP";
    case GuideTopic::counters: return "GUIDE_COUNTERS";
    case GuideTopic::bottomRow: return "GUIDE_BOTTOM_ROW";
    case GuideTopic::bombs: return "GUIDE_BOMBS";
    case GuideTopic::frozen: return "GUIDE_FROZEN";
    case GuideTopic::twoColour: return "GUIDE_TWO_COLOUR";
  }
  // Reached only by a value outside the enumerators.
  return "GUIDE_UNKNOWN";
}

bool GuideSeen(const Preferences& prefs, GuideTopic topic) {
  try {
    return prefs.GetInt(GuideKey(topic), 0) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

void MarkGuideSeen(Preferences& prefs, GuideTopic topic) {
  // Reading first spares a write for a topic already marked.
  if (!GuideSeen(prefs, topic)) Store(prefs, topic, 1);
}

void ReplayGuide(Preferences& prefs) {
  for (GuideTopic topic : kGuideTopics) Store(prefs, topic, 0);
}

}  // namespace wm
