// Loading and checking the content folder.
//
// Every reference between assets is by name and is resolved here, so the rest
// of the game only ever sees complete, linked assets. The game itself tests
// almost nothing at run time (a sickness without tiles, a patient without
// sicknesses or a board that cannot place its marks would hang or crash
// mid-level), so everything that can be known from the files alone is
// checked before the first scene loads, and the first problem stops the load
// with the file, the entry and the reason.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "platform/quote.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace wm {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Fixed order: it is also the order of the content hash.
constexpr const char* kFiles[] = {"colours.json", "tiles.json",    "overlays.json", "sicknesses.json",
                                  "patients.json", "hospitals.json", "game.json"};
// The art manifest, relative to the content folder.
constexpr const char* kManifestFile = "../art/sprites.json";

// The figure layers all share one canvas; an overlay covers it unless it says otherwise.
constexpr float kCanvasWidth = 240;
constexpr float kCanvasHeight = 360;

// Names and keys from the files reach the message through Quoted, so a
// control character or a stray byte in them is shown escaped, never sent to
// the terminal; the folder comes from the command line and is escaped too.
[[noreturn]] void Fail(const std::string& file, const std::string& entry, const std::string& reason) {
  throw ContentError(Escaped(file), entry, reason);
}

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string ReadFile(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) Fail(path, "(file)", "is missing or not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "(file)", "cannot be opened for reading");
  // In blocks, not a character at a time: that is slow enough to show in
  // the browser build's start-up.
  std::string bytes;
  std::vector<char> block(1 << 16);
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    bytes.append(block.data(), static_cast<size_t>(in.gcount()));
  if (in.bad()) Fail(path, "(file)", "could not be read to the end");
  return bytes;
}

json ParseJson(const std::string& path, const std::string& bytes) {
  try {
    return json::parse(bytes);
  } catch (const json::parse_error& e) {
    // e.byte is the 1-based index of the last character the parser read.
    const size_t at = std::min<size_t>(e.byte, bytes.size() + 1);
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < at; ++i) {
      if (bytes[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // The library's text reads "[json.exception.parse_error.101] parse error
    // at line 1, column 5: <what went wrong>"; keep the last part.
    std::string detail = e.what();
    const size_t colon = detail.find(": ");
    if (colon != std::string::npos) detail = detail.substr(colon + 2);
    // The detail ends with the bytes last read ("last read: '...'"), which may be anything.
    Fail(path, "line " + std::to_string(line) + ", column " + std::to_string(column), "invalid JSON: " + Escaped(detail));
  } catch (const json::exception& e) {
    // A number too large for a double ("1e999") is refused without a position:
    // "[json.exception.out_of_range.406] number overflow parsing '1e999'".
    std::string detail = e.what();
    const size_t close = detail.find("] ");
    if (close != std::string::npos) detail = detail.substr(close + 2);
    Fail(path, "(file)", "invalid JSON: " + Escaped(detail));
  }
}

/// One JSON object of the content (an asset entry, or a file's top level),
/// with the label that names it in error messages.
struct Node {
  const std::string& file;
  std::string label;
  const json& j;

  std::string At(const std::string& key) const { return label + "." + key; }

  /// Rejects keys that are not in `allowed`; keys starting with '_' are comments.
  void OnlyFields(std::initializer_list<const char*> allowed) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (!key.empty() && key[0] == '_') continue;
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) Fail(file, label, "unknown field " + Quoted(key));
    }
  }
  /// The field's value; nullptr when it is absent or null.
  const json* Optional(const char* key) const {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    return &*it;
  }
  const json& Required(const char* key) const {
    const json* v = Optional(key);
    if (!v) Fail(file, label, "missing field " + Quoted(key));
    return *v;
  }
  std::string String(const char* key, bool required) const {
    const json* v = required ? &Required(key) : Optional(key);
    if (!v) return {};
    if (!v->is_string()) Fail(file, At(key), "must be a string");
    std::string s = v->get<std::string>();
    if (required && s.empty()) Fail(file, At(key), "must not be empty");
    return s;
  }
  const json& Array(const char* key, const char* ofWhat) const {
    const json& v = Required(key);
    if (!v.is_array()) Fail(file, At(key), std::string("must be an array of ") + ofWhat);
    return v;
  }
  const json* OptionalArray(const char* key, const char* ofWhat) const {
    const json* v = Optional(key);
    if (v && !v->is_array()) Fail(file, At(key), std::string("must be an array of ") + ofWhat);
    return v;
  }
};

/// Reads a list of numbers of one of the given lengths.
std::vector<float> Numbers(const Node& n, const char* key, std::initializer_list<size_t> lengths, const char* what) {
  const json& v = n.Required(key);
  bool sized = v.is_array() && std::find(lengths.begin(), lengths.end(), v.size()) != lengths.end();
  if (!sized) Fail(n.file, n.At(key), std::string("must be ") + what);
  std::vector<float> out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) Fail(n.file, n.At(key) + "[" + std::to_string(i) + "]", "must be a number");
    out.push_back(v[i].get<float>());
  }
  return out;
}

/// Asset names of one type, with the label of the entry that used each first.
template <class T>
struct NameTable {
  const char* what;  // "tile", "sickness", ...
  std::unordered_map<std::string, std::pair<const T*, std::string>> byName;

  void Add(const std::string& file, const std::string& label, const std::string& name, const T* asset) {
    auto [it, fresh] = byName.emplace(name, std::make_pair(asset, label));
    if (!fresh) Fail(file, label, std::string("duplicate ") + what + " name " + Quoted(name) + ", first used by " + it->second.second);
  }
  /// Resolves a reference held in `v` (which must be a string naming an asset of this type).
  const T* Resolve(const std::string& file, const std::string& label, const json& v) const {
    if (!v.is_string()) Fail(file, label, std::string("must be a ") + what + " name (a string)");
    auto it = byName.find(v.get<std::string>());
    if (it == byName.end()) Fail(file, label, std::string("unknown ") + what + " " + Quoted(v.get<std::string>()));
    return it->second.first;
  }
  const T* ResolveOptional(const Node& n, const char* key) const {
    const json* v = n.Optional(key);
    return v ? Resolve(n.file, n.At(key), *v) : nullptr;
  }
  const std::string& LabelOf(const std::string& name) const { return byName.at(name).second; }
};

/// The art manifest next to the content folder: which sprites exist and their sizes.
struct SpriteManifest {
  bool present = false;
  std::string path;
  std::unordered_map<std::string, Vec2> sizes;
};

std::string ManifestPath(const std::string& contentDir) {
  return (fs::path(contentDir) / kManifestFile).lexically_normal().string();
}

/// `text` is null for a content folder on its own: sprite names are then taken on trust.
SpriteManifest LoadManifest(const std::string& contentDir, const std::string* text) {
  SpriteManifest m;
  m.path = ManifestPath(contentDir);
  if (!text) return m;
  m.present = true;
  const json root = ParseJson(m.path, *text);
  const Node top{m.path, "(top level)", root};
  if (!root.is_object()) Fail(m.path, top.label, "must be a JSON object");
  const json& list = top.Array("sprites", "sprites");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string index = "sprites[" + std::to_string(i) + "]";
    if (!list[i].is_object()) Fail(m.path, index, "must be an object");
    const std::string name = Node{m.path, index, list[i]}.String("name", true);
    // Named by its index alone: a name that is no name may hold anything.
    if (const char* fault = SpriteNameFault(name))
      Fail(m.path, index + ".name", "sprite name " + std::string(fault) + ": a sprite's name must be a plain file name");
    const Node n{m.path, index + " " + Quoted(name), list[i]};
    float size[2];
    const char* keys[2] = {"width", "height"};
    for (int k = 0; k < 2; ++k) {
      const json& v = n.Required(keys[k]);
      if (!v.is_number() || !(v.get<float>() > 0)) Fail(m.path, n.At(keys[k]), "must be a number more than 0");
      size[k] = v.get<float>();
    }
    if (!m.sizes.emplace(name, Vec2{size[0], size[1]}).second) Fail(m.path, n.label, "sprite is listed twice");
  }
  return m;
}

class Loader {
 public:
  Loader(const std::string& dir, const ContentLimits& limits) : dir_(dir), limits_(limits) {}

  std::unique_ptr<Content> Run(const std::map<std::string, std::string>& texts);

 private:
  struct File {
    std::string path;
    std::string bytes;
    json root;
  };
  /// The entries of the file's one array, checked to be objects with a unique-in-file name.
  template <class Fn>
  void ForEachEntry(const File& f, const char* key, Fn&& fn);

  void LoadColours(const File& f);
  void LoadTiles(const File& f);
  void LoadOverlays(const File& f);
  void LoadSicknesses(const File& f);
  void LoadPatients(const File& f);
  void LoadHospitals(const File& f);
  void LoadGame(const File& f);
  void CheckFirstFill(const File& sicknessFile);

  const Sprite* ResolveSprite(const Node& n, const char* key);
  void CheckBoardRoom(const Node& n, size_t sicknesses);

  std::string dir_;
  ContentLimits limits_;
  std::unique_ptr<Content> c_ = std::make_unique<Content>();
  SpriteManifest manifest_;

  NameTable<Colour> colours_{"colour", {}};
  NameTable<Tile> tiles_{"tile", {}};
  NameTable<Prefab> overlays_{"overlay", {}};
  NameTable<Sickness> sicknesses_{"sickness", {}};
  NameTable<Patient> patients_{"patient", {}};
  NameTable<Hospital> hospitals_{"hospital", {}};
  std::vector<std::string> sicknessLabels_;  // per sickness, in file order
  std::vector<std::string> patientLabels_;
};

template <class Fn>
void Loader::ForEachEntry(const File& f, const char* key, Fn&& fn) {
  const Node top{f.path, "(top level)", f.root};
  if (!f.root.is_object()) Fail(f.path, top.label, "must be a JSON object");
  top.OnlyFields({key});
  auto it = f.root.find(key);
  if (it == f.root.end()) Fail(f.path, top.label, std::string("missing the array ") + Quoted(key));
  if (!it->is_array()) Fail(f.path, key, "must be an array of objects");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    const std::string index = std::string(key) + "[" + std::to_string(i) + "]";
    if (!e.is_object()) Fail(f.path, index, "must be an object");
    const Node bare{f.path, index, e};
    const std::string name = bare.String("name", true);
    fn(Node{f.path, index + " " + Quoted(name), e}, name);
  }
}

const Sprite* Loader::ResolveSprite(const Node& n, const char* key) {
  const std::string name = n.String(key, true);
  if (const char* fault = SpriteNameFault(name))
    Fail(n.file, n.At(key), "sprite name " + Quoted(name) + " " + fault + ": a sprite's name must be a plain file name");
  if (manifest_.present && !manifest_.sizes.count(name))
    Fail(n.file, n.At(key), "unknown sprite " + Quoted(name) + " (not in " + Escaped(manifest_.path) + ")");
  return SpriteNamed(name);
}

void Loader::LoadColours(const File& f) {
  ForEachEntry(f, "colours", [&](const Node& n, const std::string& name) {
    n.OnlyFields({"name", "colour"});
    std::vector<float> v = Numbers(n, "colour", {3, 4}, "three or four numbers: red, green, blue[, alpha]");
    for (size_t i = 0; i < v.size(); ++i)
      if (!(v[i] >= 0.0f && v[i] <= 1.0f))
        Fail(f.path, n.At("colour") + "[" + std::to_string(i) + "]",
             "value " + n.j.at("colour").at(i).dump() + " is outside 0..1");
    Colour& col = c_->colours.emplace_back();
    col.name = name;
    col.colour = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
    colours_.Add(f.path, n.label, name, &col);
  });
}

void Loader::LoadTiles(const File& f) {
  ForEachEntry(f, "tiles", [&](const Node& n, const std::string& name) {
    n.OnlyFields({"name", "tileSprite", "colours"});
    Tile& t = c_->tiles.emplace_back();
    t.name = name;
    t.tileSprite = ResolveSprite(n, "tileSprite");
    const json& cs = n.Array("colours", "colour names");
    // A kind without colours matches nothing, so it could never be matched
    // away or gathered for a counter.
    if (cs.empty()) Fail(f.path, n.At("colours"), "needs at least one colour");
    for (size_t i = 0; i < cs.size(); ++i) {
      const Colour* col = colours_.Resolve(f.path, n.At("colours") + "[" + std::to_string(i) + "]", cs[i]);
      for (const Colour* earlier : t.colours)
        if (earlier->name == col->name)
          Fail(f.path, n.At("colours") + "[" + std::to_string(i) + "]", "colour " + Quoted(col->name) + " is listed twice");
      t.colours.push_back(col);
    }
    tiles_.Add(f.path, n.label, name, &t);
  });
}

void Loader::LoadOverlays(const File& f) {
  ForEachEntry(f, "overlays", [&](const Node& n, const std::string& name) {
    n.OnlyFields({"name", "sprite", "offset", "size"});
    const Sprite* sprite = ResolveSprite(n, "sprite");
    Vec2 offset{}, size{kCanvasWidth, kCanvasHeight};
    if (n.Optional("offset")) {
      std::vector<float> v = Numbers(n, "offset", {2}, "two numbers: x, y");
      offset = {v[0], v[1]};
    }
    if (n.Optional("size")) {
      std::vector<float> v = Numbers(n, "size", {2}, "two numbers: width, height");
      if (!(v[0] > 0 && v[1] > 0)) Fail(f.path, n.At("size"), "width and height must be more than 0");
      size = {v[0], v[1]};
    }
    // A figure finds an overlay again by its name as a prefix among the
    // layer's siblings, so one overlay's name must not begin another's.
    for (const Prefab& other : c_->overlays) {
      const bool otherFirst = name.compare(0, other.name.size(), other.name) == 0;
      const bool thisFirst = other.name.compare(0, name.size(), name) == 0;
      if (otherFirst || thisFirst)
        Fail(f.path, n.label,
             "name " + (otherFirst ? std::string("begins with") : std::string("is the beginning of")) +
                 " the name of " + overlays_.LabelOf(other.name) + "; a figure could not tell the two apart");
    }
    Prefab& p = c_->overlays.emplace_back();
    p.name = name;
    p.build = [sprite, offset, size](SceneObject& root) {
      root.SetRect(size.x, size.y);
      root.localPosition = {offset.x, offset.y, 0};
      auto& image = root.Add<Image>();
      image.sprite = sprite;
      image.raycastTarget = false;  // decoration: presses go to what lies below
      root.Add<FadeGroup>();
    };
    overlays_.Add(f.path, n.label, name, &p);
  });
}

void Loader::LoadSicknesses(const File& f) {
  const size_t minTiles = static_cast<size_t>(std::max(3, limits_.targetCounters));
  ForEachEntry(f, "sicknesses", [&](const Node& n, const std::string& name) {
    n.OnlyFields({"name", "sicknessName", "description", "behindLegsPrefab", "frontLegsPrefab", "behindBodyPrefab",
                  "frontBodyPrefab", "frontFacePrefab", "frontEyesPrefab", "frontHairPrefab", "eyeColour", "tiles"});
    Sickness& s = c_->sicknesses.emplace_back();
    s.name = name;
    s.sicknessName = n.String("sicknessName", true);
    s.description = n.String("description", false);
    s.behindLegsPrefab = overlays_.ResolveOptional(n, "behindLegsPrefab");
    s.frontLegsPrefab = overlays_.ResolveOptional(n, "frontLegsPrefab");
    s.behindBodyPrefab = overlays_.ResolveOptional(n, "behindBodyPrefab");
    s.frontBodyPrefab = overlays_.ResolveOptional(n, "frontBodyPrefab");
    s.frontFacePrefab = overlays_.ResolveOptional(n, "frontFacePrefab");
    s.frontEyesPrefab = overlays_.ResolveOptional(n, "frontEyesPrefab");
    s.frontHairPrefab = overlays_.ResolveOptional(n, "frontHairPrefab");
    s.eyeColour = colours_.ResolveOptional(n, "eyeColour");
    const json& ts = n.Array("tiles", "tile names");
    for (size_t i = 0; i < ts.size(); ++i)
      s.tiles.push_back(tiles_.Resolve(f.path, n.At("tiles") + "[" + std::to_string(i) + "]", ts[i]));
    // The objective dialog shows three pills, and counter i wants tiles[i].
    if (s.tiles.size() < minTiles)
      Fail(f.path, n.At("tiles"),
           "needs at least " + std::to_string(minTiles) + " tiles, has " + std::to_string(s.tiles.size()));
    sicknesses_.Add(f.path, n.label, name, &s);
    sicknessLabels_.push_back(n.label);
  });
}

/// The board marks n frozen and n - 1 bomb cells for a patient with n
/// sicknesses, drawing again until a free candidate comes up, so the board
/// must have room for them or the level never starts.
void Loader::CheckBoardRoom(const Node& n, size_t count) {
  if (count < 2) return;  // no marks at all
  const int cols = limits_.boardCols, rows = limits_.boardRows;
  const std::string need = Plural(count, "sickness", "sicknesses") + " need ";
  const std::string size = Plural(static_cast<size_t>(std::max(0, cols)), "column", "columns") + " and " +
                           Plural(static_cast<size_t>(std::max(0, rows)), "row", "rows");
  const std::string board = "a board of " + size;
  if (cols < 3 || rows < 5)
    Fail(n.file, n.At("sicknesses"),
         need + "frozen and bomb cells, which need at least 3 columns and 5 rows, but the board has " + size);
  // Frozen cells: any column, rows 3 .. rows-2. Bomb cells: columns 1 .. cols-2,
  // rows 2 .. rows-3, and not frozen; frozen cells can take at most the
  // shared rows 3 .. rows-3 of those columns away from the bombs.
  const int frozenRoom = cols * (rows - 4);
  const int bombRoom = (cols - 2) * (rows - 4);
  const int shared = (cols - 2) * std::max(0, rows - 5);
  const int marks = static_cast<int>(count);
  if (marks > frozenRoom)
    Fail(n.file, n.At("sicknesses"),
         need + std::to_string(marks) + " frozen cells, but " + board + " has room for " + std::to_string(frozenRoom));
  const int bombsFree = bombRoom - std::min(marks, shared);
  if (marks - 1 > bombsFree)
    Fail(n.file, n.At("sicknesses"),
         need + std::to_string(marks - 1) + " bomb cells, but " + board + " keeps only " + std::to_string(bombsFree) +
             " bomb cells that frozen cells cannot take");
}

void Loader::LoadPatients(const File& f) {
  ForEachEntry(f, "patients", [&](const Node& n, const std::string& name) {
    n.OnlyFields({"name", "openEyes", "closedEyes", "pupils", "sadMouth", "neutralMouth", "happyMouth", "face", "body",
                  "legs", "hair", "hairColour", "skinColour", "bodyColour", "sicknesses"});
    Patient& p = c_->patients.emplace_back();
    p.name = name;
    p.openEyes = ResolveSprite(n, "openEyes");
    p.closedEyes = ResolveSprite(n, "closedEyes");
    p.pupils = ResolveSprite(n, "pupils");
    p.sadMouth = ResolveSprite(n, "sadMouth");
    p.neutralMouth = ResolveSprite(n, "neutralMouth");
    p.happyMouth = ResolveSprite(n, "happyMouth");
    p.face = ResolveSprite(n, "face");
    p.body = ResolveSprite(n, "body");
    p.legs = ResolveSprite(n, "legs");
    p.hair = ResolveSprite(n, "hair");
    p.hairColour = colours_.ResolveOptional(n, "hairColour");
    p.skinColour = colours_.ResolveOptional(n, "skinColour");
    p.bodyColour = colours_.ResolveOptional(n, "bodyColour");
    const json& ss = n.Array("sicknesses", "sickness names");
    // The counters and the moves need a first sickness.
    if (ss.empty()) Fail(f.path, n.At("sicknesses"), "needs at least 1 sickness");
    for (size_t i = 0; i < ss.size(); ++i) {
      const std::string at = n.At("sicknesses") + "[" + std::to_string(i) + "]";
      const Sickness* s = sicknesses_.Resolve(f.path, at, ss[i]);
      // A cured sickness fades the first overlay made from each of its
      // templates; two sicknesses of one patient sharing a template would
      // leave the second copy on the figure for good.
      for (size_t k = 0; k < p.sicknesses.size(); ++k) {
        const Sickness* e = p.sicknesses[k];
        for (const Prefab* a : {s->behindLegsPrefab, s->frontLegsPrefab, s->behindBodyPrefab, s->frontBodyPrefab,
                                s->frontFacePrefab, s->frontEyesPrefab, s->frontHairPrefab})
          for (const Prefab* b : {e->behindLegsPrefab, e->frontLegsPrefab, e->behindBodyPrefab, e->frontBodyPrefab,
                                  e->frontFacePrefab, e->frontEyesPrefab, e->frontHairPrefab})
            if (a && a == b)
              Fail(f.path, at,
                   "shares the overlay " + Quoted(a->name) + " with sicknesses[" + std::to_string(k) + "] " +
                       Quoted(e->name) + "; curing one would leave the other's copy on the figure");
      }
      p.sicknesses.push_back(s);
    }
    CheckBoardRoom(n, p.sicknesses.size());
    patients_.Add(f.path, n.label, name, &p);
    patientLabels_.push_back(n.label);
  });
}

void Loader::LoadHospitals(const File& f) {
  ForEachEntry(f, "hospitals", [&](const Node& n, const std::string& name) {
    n.OnlyFields({"name", "hospitalName", "description", "hospitalFlavour", "sicknesses", "patients"});
    Hospital& h = c_->hospitals.emplace_back();
    h.name = name;
    h.hospitalName = n.String("hospitalName", true);
    h.description = n.String("description", false);
    // The hospital button's figure is built from it.
    h.hospitalFlavour = patients_.Resolve(f.path, n.At("hospitalFlavour"), n.Required("hospitalFlavour"));
    // Authoring data the game has no use for: its names are checked, then dropped.
    if (const json* ss = n.OptionalArray("sicknesses", "sickness names"))
      for (size_t i = 0; i < ss->size(); ++i)
        sicknesses_.Resolve(f.path, n.At("sicknesses") + "[" + std::to_string(i) + "]", (*ss)[i]);
    const json& ps = n.Array("patients", "patient names");
    if (ps.empty()) Fail(f.path, n.At("patients"), "needs at least 1 patient");
    h.patients.reserve(std::max<size_t>(60, ps.size()));
    for (size_t i = 0; i < ps.size(); ++i) {
      const std::string at = n.At("patients") + "[" + std::to_string(i) + "]";
      const Patient* p = patients_.Resolve(f.path, at, ps[i]);
      // The same patient twice would share one star record and one button.
      for (size_t k = 0; k < h.patients.size(); ++k)
        if (h.patients[k] == p)
          Fail(f.path, at, "patient " + Quoted(p->name) + " is already listed as patients[" + std::to_string(k) + "]");
      h.patients.push_back(p);
    }
    hospitals_.Add(f.path, n.label, name, &h);
  });
}

void Loader::LoadGame(const File& f) {
  const Node top{f.path, "(top level)", f.root};
  if (!f.root.is_object()) Fail(f.path, top.label, "must be a JSON object");
  top.OnlyFields({"allTiles", "hospitals"});
  const json& all = top.Required("allTiles");
  if (all.is_string() && all.get<std::string>() == "all") {
    for (const Tile& t : c_->tiles) c_->allTiles.push_back(&t);
  } else if (all.is_array()) {
    for (size_t i = 0; i < all.size(); ++i) {
      const std::string at = "allTiles[" + std::to_string(i) + "]";
      const Tile* t = tiles_.Resolve(f.path, at, all[i]);
      if (std::find(c_->allTiles.begin(), c_->allTiles.end(), t) != c_->allTiles.end())
        Fail(f.path, at, "tile " + Quoted(t->name) + " is listed twice");
      c_->allTiles.push_back(t);
    }
  } else {
    Fail(f.path, "allTiles", "must be an array of tile names or the string \"all\"");
  }
  // Half of all draws come from this list; the draws do not guard against an empty one.
  if (c_->allTiles.empty()) Fail(f.path, "allTiles", "needs at least one tile");

  const json& hs = top.Required("hospitals");
  if (!hs.is_array()) Fail(f.path, "hospitals", "must be an array of hospital names");
  if (hs.empty()) Fail(f.path, "hospitals", "needs at least 1 hospital");
  for (size_t i = 0; i < hs.size(); ++i) {
    const std::string at = "hospitals[" + std::to_string(i) + "]";
    const Hospital* h = hospitals_.Resolve(f.path, at, hs[i]);
    if (std::find(c_->hospitalList.begin(), c_->hospitalList.end(), h) != c_->hospitalList.end())
      Fail(f.path, at, "hospital " + Quoted(h->name) + " is listed twice");
    c_->hospitalList.push_back(h);
  }
}

/// The first fill of a cell redraws its kind, without limit, while it matches
/// a neighbour that is already filled. Every first tile comes from the same
/// draw set, allTiles together with the current sickness's tiles, so the fill
/// can hang exactly when some up to four kinds of that set, placed around a
/// cell, match every kind of it. Matching is sharing a colour name, so a kind
/// is blocked when one of its colours is among the neighbours' colours.
/// Kinds are reduced to their colour sets: as neighbours only the sets that
/// no other set contains matter (a larger set blocks more), as kinds to draw
/// only those that contain no other set (if the smaller is blocked, so is the
/// larger). More neighbours block more, so trying every set of up to four
/// different neighbour sets covers every choice, repeats included.
void Loader::CheckFirstFill(const File& sicknessFile) {
  using Bits = std::vector<uint64_t>;  // a set of colours, by index
  std::set<std::pair<std::vector<std::string>, std::vector<Bits>>> passed;  // colour names and kinds' sets
  size_t index = 0;
  for (const Sickness& s : c_->sicknesses) {
    const std::string& label = sicknessLabels_[index++];
    std::vector<const Tile*> draw(c_->allTiles);
    draw.insert(draw.end(), s.tiles.begin(), s.tiles.end());
    std::map<std::string, size_t> colourIndex;  // sorted by name, for a stable order
    for (const Tile* t : draw)
      for (const Colour* c : t->colours) colourIndex.emplace(c->name, 0);
    size_t next = 0;
    for (auto& [name, i] : colourIndex) i = next++;
    const size_t words = (next + 63) / 64;
    std::map<Bits, const Tile*> kinds;  // one kind per colour set, the first drawn
    for (const Tile* t : draw) {
      Bits b(words, 0);
      for (const Colour* c : t->colours) {
        const size_t i = colourIndex.at(c->name);
        b[i / 64] |= uint64_t{1} << (i % 64);
      }
      kinds.emplace(std::move(b), t);
    }
    // Sicknesses often share their draw sets (allTiles "all" makes them all
    // alike): a family of colour sets that passed once passes again.
    std::pair<std::vector<std::string>, std::vector<Bits>> family;
    for (const auto& [name, i] : colourIndex) family.first.push_back(name);
    for (const auto& [bits, tile] : kinds) family.second.push_back(bits);
    if (passed.count(family)) continue;
    auto subset = [&](const Bits& a, const Bits& b) {  // a within b
      for (size_t w = 0; w < words; ++w)
        if (a[w] & ~b[w]) return false;
      return true;
    };
    std::vector<std::pair<Bits, const Tile*>> neighbours;
    std::vector<Bits> targets;
    for (const auto& [bits, tile] : kinds) {
      bool inOther = false, holdsOther = false;
      for (const auto& other : kinds) {
        if (other.first == bits) continue;
        inOther = inOther || subset(bits, other.first);
        holdsOther = holdsOther || subset(other.first, bits);
      }
      if (!inOther) neighbours.emplace_back(bits, tile);
      if (!holdsOther) targets.push_back(bits);
    }
    // Every combination of up to four neighbours is too many once there are
    // a hundred kinds or so. Instead: some kind to draw that the neighbours
    // chosen so far do not block must be blocked by one still to choose, so
    // only the neighbours that block it are tried, for the kind that the
    // fewest neighbours block. Depths from 1 up, so the message names the
    // fewest neighbours that do it.
    auto meets = [&](const Bits& a, const Bits& b) {
      for (size_t w = 0; w < words; ++w)
        if (a[w] & b[w]) return true;
      return false;
    };
    std::vector<size_t> blockers(targets.size(), 0);  // neighbours that block each kind to draw
    size_t mostBlocked = 0;                             // kinds to draw that one neighbour blocks, at most
    for (const auto& n : neighbours) {
      size_t blocked = 0;
      for (size_t t = 0; t < targets.size(); ++t)
        if (meets(targets[t], n.first)) ++blockers[t], ++blocked;
      mostBlocked = std::max(mostBlocked, blocked);
    }
    std::vector<size_t> chosen;
    std::vector<Bits> around(5, Bits(words, 0));  // around[d]: the colours of the first d neighbours chosen
    // A neighbour whose branch is done is left out of its later siblings'
    // branches: they would only find the same sets in another order.
    std::vector<char> done(neighbours.size(), 0);
    auto search = [&](auto& self, size_t depth, size_t left) -> bool {
      size_t open = targets.size(), unblocked = 0;
      for (size_t t = 0; t < targets.size(); ++t) {
        if (meets(targets[t], around[depth])) continue;
        ++unblocked;
        if (open == targets.size() || blockers[t] < blockers[open]) open = t;
      }
      if (open == targets.size()) return true;
      if (unblocked > left * mostBlocked) return false;  // too many for the neighbours still to choose
      std::vector<size_t> tried;
      bool found = false;
      for (size_t j = 0; j < neighbours.size() && !found; ++j) {
        if (done[j] || !meets(targets[open], neighbours[j].first)) continue;
        for (size_t w = 0; w < words; ++w) around[depth + 1][w] = around[depth][w] | neighbours[j].first[w];
        chosen.push_back(j);
        found = self(self, depth + 1, left - 1);
        if (!found) chosen.pop_back();
        done[j] = 1;
        tried.push_back(j);
      }
      for (size_t j : tried) done[j] = 0;
      return found;
    };
    for (size_t pick = 1; pick <= std::min<size_t>(4, neighbours.size()); ++pick) {
      chosen.clear();
      if (!search(search, 0, pick)) continue;
      std::sort(chosen.begin(), chosen.end());
      std::string names;
      for (size_t i = 0; i < chosen.size(); ++i)
        names += (i == 0 ? "" : i + 1 == chosen.size() ? " and " : ", ") + Quoted(neighbours[chosen[i]].second->name);
      Fail(sicknessFile.path, label + ".tiles",
           "the first fill could hang: with " + names +
               " around a cell, every kind it can draw (allTiles and this sickness's tiles) matches a neighbour");
    }
    passed.insert(std::move(family));
  }
}

std::unique_ptr<Content> Loader::Run(const std::map<std::string, std::string>& texts) {
  std::vector<File> files;
  for (const char* name : kFiles) {
    File f;
    f.path = (fs::path(dir_) / name).string();
    auto text = texts.find(name);
    if (text == texts.end()) Fail(f.path, "(file)", "is missing");
    f.bytes = text->second;
    files.push_back(std::move(f));
  }

  auto manifest = texts.find(kManifestFile);
  manifest_ = LoadManifest(dir_, manifest == texts.end() ? nullptr : &manifest->second);
  for (File& f : files) f.root = ParseJson(f.path, f.bytes);

  LoadColours(files[0]);
  LoadTiles(files[1]);
  LoadOverlays(files[2]);
  LoadSicknesses(files[3]);
  LoadPatients(files[4]);
  LoadHospitals(files[5]);
  LoadGame(files[6]);

  // The patient list tints every button's face and hair.
  for (const Hospital& h : c_->hospitals)
    for (const Patient* p : h.patients) {
      const std::string& label = patients_.LabelOf(p->name);
      const std::string listed = ", but hospital " + Quoted(h.name) + " lists it";
      if (!p->skinColour) Fail(files[4].path, label, "has no skinColour" + listed);
      if (!p->hairColour) Fail(files[4].path, label, "has no hairColour" + listed);
    }
  CheckFirstFill(files[3]);

  // Natural sizes for every sprite of the manifest (the menus and the board use them too).
  for (const auto& [name, size] : manifest_.sizes) SpriteRegistry::Instance().SetSize(name, size.x, size.y);
  return std::move(c_);
}

}  // namespace

std::unique_ptr<Content> LoadContent(const std::string& dir, const ContentLimits& limits) {
  std::map<std::string, std::string> texts;
  for (const char* name : kFiles) texts[name] = ReadFile((fs::path(dir) / name).string());
  const std::string manifest = ManifestPath(dir);
  std::error_code ec;
  if (fs::exists(manifest, ec)) texts[kManifestFile] = ReadFile(manifest);
  return LoadContentFromTexts(texts, dir, limits);
}

std::unique_ptr<Content> LoadContentFromTexts(const std::map<std::string, std::string>& texts, const std::string& dir,
                                              const ContentLimits& limits) {
  return Loader(dir, limits).Run(texts);
}

}  // namespace wm
