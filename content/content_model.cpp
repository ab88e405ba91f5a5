#include "content/content_model.h"

#include <algorithm>
#include <cassert>

#include "platform/ascii.h"
#include "platform/preferences.h"

namespace wm {

bool Tile::Matches(const Tile* otherTile) const {
  if (!otherTile) return false;
  for (const Colour* a : colours)
    for (const Colour* b : otherTile->colours)
      if (a->name == b->name) return true;
  return false;
}

std::string Hospital::GetPatientId(const Patient* patient) const { return hospitalName + "_" + patient->name; }

int32_t Hospital::GetPatientStars(const Patient* patient) const {
  assert(store && "Hospital has no preferences store; Content::BindStore must run first");
  // The game writes only 1 to 3; anything else comes from a damaged or edited
  // file and is read as the nearest value the game could have written, so
  // that sums cannot overflow and one bad entry cannot lock the hospitals.
  return std::clamp<int32_t>(store->GetInt(GetPatientId(patient), 0), 0, 3);
}

void Hospital::SetPatientStars(const Patient* patient, int32_t stars) const {
  assert(store && "Hospital has no preferences store; Content::BindStore must run first");
  // Read and write in one transaction, so a second copy of the game writing
  // the same store cannot slip a value in between.
  store->RaiseInt(GetPatientId(patient), stars, 0);
}

int32_t Hospital::GetEarnedStars() const {
  int32_t sum = 0;
  for (const Patient* p : patients) sum += GetPatientStars(p);
  return sum;
}

int32_t Hospital::GetTotalStars() const { return 3 * static_cast<int32_t>(patients.size()); }

int32_t Hospital::GetSeedNumber(const Patient* patient) const {
  int32_t sum = 0;
  for (unsigned char byte : EncodeAscii(GetPatientId(patient))) sum += byte;
  return sum;
}

}  // namespace wm
