/*
 * Builds a whole Content in memory from the bottom up: colours, tiles that point at colours,
 * sicknesses that point at tiles, then patients and their hospital. The links are plain pointers
 * to elements inside the Content's own lists, so each layer must exist before the next one, and
 * the pointers are good only while that Content lives.
 */
#include "tests/support/test_content.h"

#include <cassert>
#include <string>
#include <vector>

#include "platform/sprite.h"

namespace wm::test {
namespace {

// Callers keep the address of the returned element while more are added, so the list must not move
// its elements as it grows. The same holds for the tiles, sicknesses and patients below.
Colour& AddColour(Content& c, const std::string& name, Color value) {
  c.colours.push_back(Colour{name, value});
  return c.colours.back();
}

Tile& AddTile(Content& c, const std::string& name, const std::string& sprite, std::vector<const Colour*> colours) {
  Tile t;
  t.name = name;
  t.tileSprite = SpriteNamed(sprite);
  t.colours = std::move(colours);
  c.tiles.push_back(std::move(t));
  return c.tiles.back();
}

Sickness& AddSickness(Content& c, const std::string& name, std::vector<const Tile*> tiles) {
  Sickness s;
  s.name = name;
  s.sicknessName = name;
  s.tiles = std::move(tiles);
  c.sicknesses.push_back(std::move(s));
  return c.sicknesses.back();
}

// The figure uses the default face, so patients made here all look alike.
Patient& AddPatient(Content& c, const std::string& name, std::vector<const Sickness*> sicknesses) {
  Patient p;
  p.name = name;
  GiveTestFigure(p);
  p.sicknesses = std::move(sicknesses);
  c.patients.push_back(std::move(p));
  return c.patients.back();
}

}  // namespace

std::unique_ptr<Content> MakeTestContent() {
  auto c = std::make_unique<Content>();
  const Colour& red = AddColour(*c, "red", {0.9f, 0.2f, 0.2f, 1});
  const Colour& blue = AddColour(*c, "blue", {0.2f, 0.4f, 0.9f, 1});
  const Colour& yellow = AddColour(*c, "yellow", {0.95f, 0.85f, 0.2f, 1});
  const Colour& green = AddColour(*c, "green", {0.3f, 0.8f, 0.3f, 1});
  const Colour& purple = AddColour(*c, "purple", {0.6f, 0.3f, 0.8f, 1});

  const Tile& R = AddTile(*c, "R", "pill_red", {&red});
  const Tile& B = AddTile(*c, "B", "pill_blue", {&blue});
  const Tile& Y = AddTile(*c, "Y", "pill_yellow", {&yellow});
  const Tile& G = AddTile(*c, "G", "pill_green", {&green});
  const Tile& P = AddTile(*c, "P", "pill_purple", {&purple});
  const Tile& X = AddTile(*c, "X", "pill_red_blue", {&red, &blue});
  const Tile& Z = AddTile(*c, "Z", "pill_yellow_green", {&yellow, &green});
  AddTile(*c, "N", "pill_orange", {});
  c->allTiles = {&R, &B, &Y, &G, &P, &X, &Z};

  const Sickness& flu = AddSickness(*c, "Flu", {&R, &B, &Y});
  const Sickness& rash = AddSickness(*c, "Rash", {&G, &P, &R});
  const Sickness& fever = AddSickness(*c, "Fever", {&Y, &Z, &X});
  const Sickness& cough = AddSickness(*c, "Cough", {&P, &G, &B});

  Hospital h;
  h.name = "General";
  h.hospitalName = "General";
  // The order must match the TestPatient enum. A braced list is evaluated left to right, so
  // c->patients gets the same order. Dan reaches eight by listing the four sicknesses twice.
  h.patients = {
      &AddPatient(*c, "Ann", {&flu}),
      &AddPatient(*c, "Bob", {&flu, &rash}),
      &AddPatient(*c, "Cat", {&flu, &rash, &fever}),
      &AddPatient(*c, "Dan", {&flu, &rash, &fever, &cough, &flu, &rash, &fever, &cough}),
      &AddPatient(*c, "Eve", {&rash}),
  };
  h.hospitalFlavour = h.patients.front();
  c->hospitals.push_back(std::move(h));
  // The address is taken after the move into the list; a pointer to the local h would dangle on
  // return.
  c->hospitalList = {&c->hospitals.back()};
  return c;
}

// With NDEBUG defined the assert is gone, and an unknown name returns null.
const Tile* Kind(const Content& content, std::string_view name) {
  const Tile* t = content.FindTile(std::string(name));
  assert(t && "test content has no tile kind by that name; see tests/support/test_content.h");
  return t;
}

// Only the face varies: face 2 picks "face_2", while the other layers are the same for everyone.
void GiveTestFigure(Patient& p, int face) {
  p.face = SpriteNamed("face_" + std::to_string(face));
  p.body = SpriteNamed("body_1");
  p.legs = SpriteNamed("legs_1");
  p.hair = SpriteNamed("hair_1");
  p.openEyes = SpriteNamed("eyes_open_1");
  p.closedEyes = SpriteNamed("eyes_closed_1");
  p.pupils = SpriteNamed("pupils_1");
  p.sadMouth = SpriteNamed("mouth_sad");
  p.neutralMouth = SpriteNamed("mouth_neutral");
  p.happyMouth = SpriteNamed("mouth_happy");
}

}  // namespace wm::test
