#include "content/content_model.h"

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
  return store->GetInt(GetPatientId(patient), 0);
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
