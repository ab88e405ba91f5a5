#pragma once
// The authored data assets. They are read-only at run time; the game never
// writes a field. References are plain pointers into the Content that owns
// every asset (content/content.h); `nullptr` is "none".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/sprite.h"

namespace wm {

class Preferences;

/// A named colour. Tile matching compares colours by name only.
struct Colour {
  std::string name;
  Color colour{};  // tint for figures and buttons
};

/// A tile kind: its picture and the colours it carries.
struct Tile {
  std::string name;
  const Sprite* tileSprite = nullptr;
  std::vector<const Colour*> colours;
  /// True when the two kinds share at least one colour name; false for none.
  bool Matches(const Tile* otherTile) const;
};

struct Sickness {
  std::string name;
  std::string sicknessName;  // shown in the objective dialog
  std::string description;   // authoring text
  const Prefab* behindLegsPrefab = nullptr;
  const Prefab* frontLegsPrefab = nullptr;
  const Prefab* behindBodyPrefab = nullptr;
  const Prefab* frontBodyPrefab = nullptr;
  const Prefab* frontFacePrefab = nullptr;
  const Prefab* frontEyesPrefab = nullptr;
  const Prefab* frontHairPrefab = nullptr;
  const Colour* eyeColour = nullptr;
  std::vector<const Tile*> tiles;  // at least three, and at least as many as the play screen's counters
};

struct Patient {
  std::string name;  // second half of the star-record key
  const Sprite* openEyes = nullptr;
  const Sprite* closedEyes = nullptr;
  const Sprite* pupils = nullptr;
  const Sprite* sadMouth = nullptr;
  const Sprite* neutralMouth = nullptr;
  const Sprite* happyMouth = nullptr;
  const Sprite* face = nullptr;
  const Sprite* body = nullptr;
  const Sprite* legs = nullptr;
  const Sprite* hair = nullptr;
  const Colour* hairColour = nullptr;
  const Colour* skinColour = nullptr;
  const Colour* bodyColour = nullptr;
  std::vector<const Sickness*> sicknesses;  // in the order they are treated
};

/// A group of patients played in order. Star records live in the
/// preferences store the hospital is bound to.
struct Hospital {
  std::string name;          // asset name
  std::string hospitalName;  // shown on the button; first half of every star-record key
  std::string description;
  const Patient* hospitalFlavour = nullptr;
  std::vector<const Patient*> patients;     // play order

  /// The store the star records are read from and written to.
  Preferences* store = nullptr;

  /// The patient's stars, 0 to 3 (a stored value outside that range is damage
  /// and reads as the nearest end).
  int32_t GetPatientStars(const Patient* patient) const;
  /// Stores `stars` if it is more than what is stored; never lowers a record.
  void SetPatientStars(const Patient* patient, int32_t stars) const;
  int32_t GetEarnedStars() const;
  int32_t GetTotalStars() const;
  /// Sum of the ASCII bytes of the star-record key: seeds the patient's board.
  int32_t GetSeedNumber(const Patient* patient) const;
  /// The star-record key: hospitalName + "_" + the patient asset's name.
  std::string GetPatientId(const Patient* patient) const;
};

}  // namespace wm
