/*
 * Finds assets by exact name with a linear scan that returns a pointer into the deque, or null
 * when nothing matches, and points the hospitals present at the call to one store.
 */
#include "content/content.h"

namespace wm {

namespace {
template <class Deque>
auto* FindByName(const Deque& assets, const std::string& name) {
  for (const auto& a : assets)
    if (a.name == name) return &a;
  // The cast gives both returns one pointer type; a bare nullptr would not deduce auto*.
  return static_cast<const typename Deque::value_type*>(nullptr);
}
}  // namespace

const Colour* Content::FindColour(const std::string& name) const { return FindByName(colours, name); }
const Tile* Content::FindTile(const std::string& name) const { return FindByName(tiles, name); }
const Prefab* Content::FindOverlay(const std::string& name) const { return FindByName(overlays, name); }
const Sickness* Content::FindSickness(const std::string& name) const { return FindByName(sicknesses, name); }
const Patient* Content::FindPatient(const std::string& name) const { return FindByName(patients, name); }

void Content::BindStore(Preferences& store) {
  for (Hospital& h : hospitals) h.store = &store;
}

}  // namespace wm
