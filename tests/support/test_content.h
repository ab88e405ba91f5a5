#pragma once
// A small content set built in code, for tests of any subsystem.
//
// Colours: red, blue, yellow, green, purple.
// Tile kinds, named by the letters the board fixture uses:
//   R red, B blue, Y yellow, G green, P purple (one colour each),
//   X red+blue, Z yellow+green (two colours: they link kinds that do not
//   match each other), N no colour at all (matches nothing, not even N: a
//   filler that never forms a run). allTiles holds R B Y G P X Z, not N.
// Sicknesses: "Flu" {R, B, Y}, "Rash" {G, P, R}, "Fever" {Y, Z, X}, "Cough" {P, G, B}.
// Hospital "General" (hospitalName "General") with patients, in order:
//   "Ann" 1 sickness (Flu), "Bob" 2 (Flu, Rash), "Cat" 3 (Flu, Rash, Fever),
//   "Dan" 8 (the most the default board can place), "Eve" 1 (Rash).
#include <memory>
#include <string_view>

#include "content/content.h"

namespace wm::test {

std::unique_ptr<Content> MakeTestContent();

/// The kind with that name (a letter above); asserts when there is none.
const Tile* Kind(const Content& content, std::string_view name);

/// Gives the patient the shipped art for every figure layer: face `face`
/// (1 to 3), body, legs, hair, eyes, pupils and the three mouths.
void GiveTestFigure(Patient& p, int face = 1);

/// Patient indices of the "General" hospital.
enum TestPatient { kAnn = 0, kBob = 1, kCat = 2, kDan = 3, kEve = 4 };

}  // namespace wm::test
