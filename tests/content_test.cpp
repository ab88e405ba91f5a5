/*
 * Runs the content loader over the real content, a small fixture and damaged copies, and checks
 * tile matching and the star records kept per patient. Tests that need damage make a ContentCopy,
 * patch its JSON with Set, Remove, Overlay or WriteRaw and load that, so the source files stay as
 * they are. Expected error texts are mostly worked out from the real files through Real, NameAt
 * and Label and so follow edits to names, while the patches address entries by fixed positions.
 * BrokenCases lists content that must be refused, and LimitsThatStillFit holds neighbours of those
 * cases that must load.
 */
#include "content/content.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content_hash.h"
#include "content/content_model.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace wm {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The two paths below are built from this one at start-up, and globals in one source file are
// initialised from top to bottom, so it has to stay first.
const std::string kAssets = WM_SOURCE_ASSETS;
const std::string kRealContent = kAssets + "/content";
const std::string kFixtures = kAssets + "/../tests/fixtures/content";

// Opened in binary so that the bytes come back untranslated, which the hash and generator
// comparisons need. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty text is not valid JSON, so a missing file shows up here as a parse exception.
json ReadJson(const std::string& path) { return json::parse(ReadBytes(path)); }

// --- tile matching ----------------------------------------------------------

TEST(ContentMatches, SharedColourNameDecides) {
  const Colour red{"red", {1, 0, 0, 1}}, blue{"blue", {0, 0, 1, 1}};
  const Colour otherRed{"red", {0.5f, 0, 0, 1}};  // a second asset with the same name
  // Tiles hold plain pointers to the colours above, so the colours have to be declared first and
  // outlive them.
  const Tile r{"r", nullptr, {&red}};
  const Tile b{"b", nullptr, {&blue}};
  const Tile rb{"rb", nullptr, {&red, &blue}};
  const Tile none{"none", nullptr, {}};
  const Tile r2{"r2", nullptr, {&otherRed}};
  // Matching means sharing at least one colour name. It is not transitive: r matches rb and rb
  // matches b, yet r does not match b. A tile without colours shares nothing, so none does not
  // even match itself, and r2 matches r although they point at different Colour objects.
  struct Case {
    const Tile* a;
    const Tile* b;
    bool match;
  } cases[] = {
      {&r, &rb, true},    {&r, &b, false},       {&rb, &b, true},     {&rb, &r, true},
      {&rb, &rb, true},   {&r, &r, true},        {&none, &none, false}, {&none, &r, false},
      {&none, &rb, false}, {&r2, &r, true},      {&r2, &b, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a->name + " vs " + c.b->name);
    EXPECT_EQ(c.a->Matches(c.b), c.match);
    EXPECT_EQ(c.b->Matches(c.a), c.match);  // symmetric
  }
  for (const Tile* t : {&r, &b, &rb, &none, &r2}) EXPECT_FALSE(t->Matches(nullptr)) << t->name;
}

// --- star records -------------------------------------------------------------

struct StarFixture {
  // The hospital keeps raw pointers to this store and to the patients, so a fixture has to stay
  // where it was built; a moved one would still point at the old store.
  MemoryPreferences store;
  // Each patient is allocated on its own, so the pointers handed out by Add and held by the
  // hospital survive growth of this vector.
  std::vector<std::unique_ptr<Patient>> patients;
  Hospital hospital;

  // Names are added in the order given, so hospital.patients[i] is the patient called names[i],
  // which the tests rely on when they index.
  explicit StarFixture(const std::string& hospitalName, std::vector<std::string> names = {}) {
    hospital.hospitalName = hospitalName;
    hospital.store = &store;
    for (const std::string& n : names) Add(n);
  }
  const Patient* Add(const std::string& name) {
    patients.push_back(std::make_unique<Patient>());
    patients.back()->name = name;
    hospital.patients.push_back(patients.back().get());
    return patients.back().get();
  }
};

TEST(ContentStars, SetPatientStarsNeverLowersAndZeroWritesNothing) {
  StarFixture f("St. Mercy");
  const Patient* p = f.Add("Anna");
  const Patient* q = f.Add("Ben");
  f.hospital.SetPatientStars(p, 2);
  // The record's key is the hospital's name, an underscore and the patient's name. The default of
  // -1 tells a missing record apart from a stored 0.
  EXPECT_EQ(f.store.GetInt("St. Mercy_Anna", -1), 2);
  f.hospital.SetPatientStars(p, 1);
  EXPECT_EQ(f.hospital.GetPatientStars(p), 2);
  f.hospital.SetPatientStars(p, 3);
  EXPECT_EQ(f.hospital.GetPatientStars(p), 3);

  // Zero and negative results leave no key behind at all, so HasKey is asked as well:
  // GetPatientStars alone reads 0 in both cases and could not show the difference.
  f.hospital.SetPatientStars(q, 0);
  EXPECT_FALSE(f.store.HasKey("St. Mercy_Ben"));
  EXPECT_EQ(f.hospital.GetPatientStars(q), 0);
  f.hospital.SetPatientStars(q, -2);
  EXPECT_FALSE(f.store.HasKey("St. Mercy_Ben"));
}

TEST(ContentStars, DamagedValuesReadAsTheNearestStarCountAndSumsStayInRange) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t stored;
    int32_t reads;
  };
  // Reading clamps to 0..3: 4 and the largest int read as 3, while -1 and the smallest int read as
  // 0.
  const Case cases[] = {{kMax, 3}, {4, 3}, {3, 3}, {1, 1}, {0, 0}, {-1, 0}, {kMin, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StarFixture f("H", {"a", "b", "c"});
    // Written straight into the store, because SetPatientStars would never put down most of these
    // values: it skips those of zero or less.
    for (const char* key : {"H_a", "H_b", "H_c"}) f.store.SetInt(key, c.stored);
    EXPECT_EQ(f.hospital.GetPatientStars(f.hospital.patients[0]), c.reads);
    // Three of them would overflow a plain sum.
    EXPECT_EQ(f.hospital.GetEarnedStars(), 3 * c.reads);
    // A better result still raises a damaged low record; a damaged high one stays.
    f.hospital.SetPatientStars(f.hospital.patients[0], 2);
    // A stored 1 or -1 becomes 2, while a stored 4 already reads as 3 and so is not lowered to 2.
    EXPECT_EQ(f.hospital.GetPatientStars(f.hospital.patients[0]), std::max(c.reads, 2));
  }
}

TEST(ContentStars, Totals) {
  StarFixture f("H", {"a", "b", "c", "d", "e"});
  EXPECT_EQ(f.hospital.GetEarnedStars(), 0);
  // The total is three for each listed patient, whatever has been earned: 5 patients give 15.
  EXPECT_EQ(f.hospital.GetTotalStars(), 15);

  f.hospital.SetPatientStars(f.hospital.patients[0], 3);
  f.hospital.SetPatientStars(f.hospital.patients[3], 1);
  // A value the game never writes is damage and counts as the nearest it writes.
  f.store.SetInt("H_e", 7);
  EXPECT_EQ(f.hospital.GetPatientStars(f.hospital.patients[4]), 3);
  EXPECT_EQ(f.hospital.GetEarnedStars(), 3 + 1 + 3);
  EXPECT_EQ(f.hospital.GetTotalStars(), 15);  // the records are not consulted

  // A patient listed twice counts twice, and adds three to the total.
  f.hospital.patients.push_back(f.hospital.patients[0]);
  // The first patient's 3 stars are added once more, taking the earned sum from 7 to 10; the list
  // now has 6 entries, so the total is 6 * 3 = 18.
  EXPECT_EQ(f.hospital.GetEarnedStars(), 3 + 1 + 3 + 3);
  EXPECT_EQ(f.hospital.GetTotalStars(), 18);
}

TEST(ContentStars, KeyAndSeed) {
  struct Case {
    std::string hospital, patient, key;
    // The seed is the sum of the key's character codes, with the joining underscore counted as 95:
    // "A_B" gives 65 + 95 + 66 = 226. Being a plain sum, it comes out the same for "B_A", though
    // the two keys differ.
    int32_t seed;
  } cases[] = {
      {"A", "B", "A_B", 65 + 95 + 66},
      {"A", "BA", "A_BA", 65 + 95 + 66 + 65},
      // Same characters in another order: same seed.
      {"B", "A", "B_A", 66 + 95 + 65},
      // One '?' (63) per code point outside ASCII, however many bytes it takes in UTF-8.
      {"A", "Zo\xC3\xAB", "A_Zo\xC3\xAB", 65 + 95 + 90 + 111 + 63},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "B", "\xE6\x97\xA5\xE6\x9C\xAC_B", 63 + 63 + 95 + 66},
      {"A", "\xF0\x9F\x98\x80", "A_\xF0\x9F\x98\x80", 65 + 95 + 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    StarFixture f(c.hospital);
    const Patient* p = f.Add(c.patient);
    EXPECT_EQ(f.hospital.GetPatientId(p), c.key);
    EXPECT_EQ(f.hospital.GetSeedNumber(p), c.seed);
    // The record has to sit under the key exactly as spelt, bytes outside ASCII included; only the
    // seed replaces them with '?'.
    f.hospital.SetPatientStars(p, 1);
    EXPECT_TRUE(f.store.HasKey(c.key));
  }
}

// --- a scratch copy of a content folder ----------------------------------------

/// Copies a content folder (and the art manifest beside it, when there is one)
/// to a fresh temporary folder, laid out as <tmp>/content and <tmp>/art, so
/// that one case can change one value without touching the real files.
class ContentCopy {
 public:
  explicit ContentCopy(const std::string& from) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal. The pointer it returns is into this local array, which is why the name
    // is copied into root_.
    char pattern[] = "/tmp/wm-content-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    root_ = made;
    fs::create_directories(root_ / "content");
    // Takes only the .json files directly in the folder; subfolders and other files are left
    // behind.
    for (const auto& e : fs::directory_iterator(from))
      if (e.path().extension() == ".json") fs::copy_file(e.path(), root_ / "content" / e.path().filename());
    // The manifest is looked for where it lies in the real assets, in an art folder beside the
    // content folder. The minimal fixture has none there, so its copy has none either.
    const fs::path manifest = fs::path(from) / ".." / "art" / "sprites.json";
    if (fs::exists(manifest)) {
      fs::create_directories(root_ / "art");
      fs::copy_file(manifest, root_ / "art" / "sprites.json");
    }
  }
  ~ContentCopy() {
    // The error_code overload reports a failure instead of throwing. An exception leaving a
    // destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The destructor deletes the folder, so a second object holding the same path would lose its
  // files when the first one went.
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  std::string dir() const { return (root_ / "content").string(); }
  // The broken-content tests compare this string with the file named in the error, so it has to be
  // spelt as the loader spells it: the folder passed in, a slash and the file's name.
  std::string Path(const std::string& stem) const { return (root_ / "content" / (stem + ".json")).string(); }
  std::string Manifest() const { return (root_ / "art" / "sprites.json").string(); }

  json Read(const std::string& stem) const { return ReadJson(Path(stem)); }
  // The file is parsed and written anew, so its layout changes even where its values do not. dump
  // throws on strings that are not UTF-8; such text has to go through WriteRaw.
  void Write(const std::string& stem, const json& j) const { WriteRaw(stem, j.dump(1)); }
  // For content a json value cannot carry, such as stray bytes, a number like 1e999, or a single
  // added space. The stream closes when the function returns, so a load that follows sees the
  // complete file.
  void WriteRaw(const std::string& stem, const std::string& text) const {
    std::ofstream out(Path(stem), std::ios::binary | std::ios::trunc);
    out << text;
  }
  /// Sets the value at a JSON pointer ("/sicknesses/3/tiles/1"; "-" appends).
  void Set(const std::string& stem, const std::string& pointer, const json& value) const {
    // Each call reads and rewrites the whole file, so several patches to one file add up.
    json j = Read(stem);
    // Indexing by pointer creates a missing key, which is how the unknown-field cases add theirs.
    // A misspelt pointer would therefore add a field quietly and not fail.
    j[json::json_pointer(pointer)] = value;
    Write(stem, j);
  }
  // Takes away one array element or one object field. Erasing an element moves the later ones down
  // by one, so positions used afterwards have to allow for that; erasing a key that is not there
  // changes nothing.
  void Remove(const std::string& stem, const std::string& pointer) const {
    json j = Read(stem);
    const json::json_pointer ptr(pointer);
    // A reference into j, so the erase below changes the document that is then written back. As a
    // copy it would leave the file as it was.
    json& parent = j[ptr.parent_pointer()];
    if (parent.is_array())
      parent.erase(static_cast<size_t>(std::stoul(ptr.back())));
    else
      parent.erase(ptr.back());
    Write(stem, j);
  }
  void Delete(const std::string& stem) const { fs::remove(Path(stem)); }
  /// Copies every file of a fixture folder over the copy.
  void Overlay(const std::string& fixture) const {
    // The constructor has already put files of the same names here, hence overwrite_existing.
    // Files the fixture lacks stay as the real content has them, so a fixture needs to hold only
    // the damaged file.
    for (const auto& e : fs::directory_iterator(kFixtures + "/" + fixture))
      fs::copy_file(e.path(), root_ / "content" / e.path().filename(), fs::copy_options::overwrite_existing);
  }

 private:
  fs::path root_;
};

/// The real content's files, to name entries in the expected errors.
const json& Real(const std::string& stem) {
  // Each file is parsed once per run. Entries of a std::map do not move when others are added, so
  // a reference returned for one stem stays valid while later calls load more.
  static std::map<std::string, json> cache;
  auto it = cache.find(stem);
  if (it == cache.end()) it = cache.emplace(stem, ReadJson(kRealContent + "/" + stem + ".json")).first;
  return it->second;
}
// Works for files that keep their entries in an array named like the file, as tiles.json does with
// "tiles". An index past the end throws from at().
std::string NameAt(const std::string& stem, size_t i) { return Real(stem)[stem].at(i).at("name").get<std::string>(); }
/// The label the loader gives an entry: `patients[3] "David"`.
std::string Label(const std::string& stem, size_t i) {
  return stem + "[" + std::to_string(i) + "] \"" + NameAt(stem, i) + "\"";
}
// Picks by count instead of by a fixed index, so the board cases go on working when patients are
// reordered. It throws if the content has no such patient, which stops BrokenCases before any case
// runs.
size_t FirstPatientWithSicknesses(size_t atLeast) {
  const json& ps = Real("patients")["patients"];
  for (size_t i = 0; i < ps.size(); ++i)
    if (ps[i]["sicknesses"].size() >= atLeast) return i;
  throw std::runtime_error("no such patient");
}
// Gives the first listing hospital in the order of hospitals.json. The loader's message names a
// single hospital, so for a patient in several the order of the search decides which name is
// expected.
std::string HospitalListing(const std::string& patient) {
  for (const json& h : Real("hospitals")["hospitals"])
    for (const json& p : h["patients"])
      if (p == patient) return h["name"].get<std::string>();
  throw std::runtime_error("patient not listed");
}
// A sickness may have several overlays, and the message about a shared one names just one of them.
// The fields are tried in this order to arrive at the same one, so reordering them can change the
// expected text.
std::string FirstOverlayOf(const json& sickness) {
  for (const char* f : {"behindLegsPrefab", "frontLegsPrefab", "behindBodyPrefab", "frontBodyPrefab", "frontFacePrefab",
                        "frontEyesPrefab", "frontHairPrefab"})
    if (sickness.contains(f)) return sickness[f].get<std::string>();
  throw std::runtime_error("sickness without overlay");
}

// --- the real content -----------------------------------------------------------

TEST(ContentLoad, RealContentLoadsAndHoldsTogether) {
  const std::unique_ptr<Content> c = LoadContent(kRealContent);
  ASSERT_GE(c->hospitalList.size(), 3u);

  // Every hospital can be opened by playing the ones before it (100 stars per step).
  int reachable = 0;
  // Hospital i asks for 100 * i stars, and reachable holds what all earlier ones can give. At
  // three stars a patient, the first hospital needs at least 34 patients (102 stars) for the
  // second to open; 33 would give only 99.
  for (size_t i = 0; i < c->hospitalList.size(); ++i) {
    EXPECT_GE(reachable, 100 * static_cast<int>(i)) << c->hospitalList[i]->hospitalName;
    reachable += c->hospitalList[i]->GetTotalStars();
  }

  // Declared outside the hospital loop, so a look may not come back in another hospital either.
  // Parts are compared by address, which works because sprites are shared by name and colours are
  // resolved to the owned assets; a different tint alone makes a new figure.
  std::set<std::tuple<const Sprite*, const Sprite*, const Sprite*, const Sprite*, const Sprite*, const Colour*,
                      const Colour*, const Colour*>>
      figures;
  for (const Hospital* h : c->hospitalList) {
    SCOPED_TRACE(h->hospitalName);
    ASSERT_NE(h->hospitalFlavour, nullptr);
    // Made afresh for each hospital, since a record's key also holds the hospital's name and the
    // same patient name in two hospitals does not collide.
    std::set<std::string> keys;
    size_t previous = 0;
    for (const Patient* p : h->patients) {
      EXPECT_TRUE(keys.insert(p->name).second) << "star-record key repeats: " << p->name;
      EXPECT_TRUE(figures.emplace(p->legs, p->body, p->face, p->hair, p->openEyes, p->skinColour, p->hairColour,
                                  p->bodyColour).second)
          << "figure repeats: " << p->name;
      EXPECT_GE(p->sicknesses.size(), 1u);
      EXPECT_LE(p->sicknesses.size(), 5u);
      EXPECT_GE(p->sicknesses.size(), previous) << "difficulty falls at " << p->name;
      previous = p->sicknesses.size();
    }
    // The loop above accepts a flat run such as 1, 1, 1. This asks for a real rise from the first
    // patient to the last. Taking front and back is fine because the loader refuses a hospital
    // without patients.
    EXPECT_LT(h->patients.front()->sicknesses.size(), h->patients.back()->sicknesses.size());
  }
  for (const Sickness& s : c->sicknesses) {
    const bool overlay = s.behindLegsPrefab || s.frontLegsPrefab || s.behindBodyPrefab || s.frontBodyPrefab ||
                         s.frontFacePrefab || s.frontEyesPrefab || s.frontHairPrefab;
    EXPECT_TRUE(overlay) << s.name << " would not show on the figure";
  }
  // Two-colour kinds appear in the counters' lists.
  size_t twoColourWanted = 0;
  // Counts places in the sicknesses' lists, not distinct kinds, so one two-colour kind wanted by
  // two sicknesses counts twice. Indexing the first three tiles relies on the loader refusing a
  // sickness with fewer.
  for (const Sickness& s : c->sicknesses)
    for (size_t i = 0; i < 3; ++i) twoColourWanted += s.tiles[i]->colours.size() > 1;
  EXPECT_GT(twoColourWanted, 0u);

  // Natural sizes come from the art manifest.
  const json manifest = ReadJson(kAssets + "/art/sprites.json");
  for (const json& s : manifest["sprites"]) {
    const Sprite* sprite = SpriteRegistry::Instance().Find(s["name"].get<std::string>());
    ASSERT_NE(sprite, nullptr) << s["name"];
    EXPECT_EQ(sprite->width, s["width"].get<float>()) << s["name"];
    EXPECT_EQ(sprite->height, s["height"].get<float>()) << s["name"];
  }
  // References are resolved to the owned assets, and sprites are shared by name.
  const Tile* red = c->FindTile("pill_red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->tileSprite, SpriteNamed("pill_red"));
  EXPECT_EQ(c->FindTile("no_such_tile"), nullptr);
  // Looking each kind up by name must give back the very same object, which holds only while names
  // are unique; the loader refuses duplicates.
  for (const Tile* t : c->allTiles) EXPECT_EQ(c->FindTile(t->name), t);
}

TEST(ContentLoad, HashFollowsTheBytes) {
  const std::string first = ContentHash(kRealContent);
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(ContentHash(kRealContent), first);
  ContentCopy copy(kRealContent);
  // The manifest lies outside the hashed folder and does not count. The hashes agree only while
  // the content folder holds nothing but .json files at its top level, because the copy takes no
  // others.
  EXPECT_EQ(ContentHash(copy.dir()), first);
  copy.WriteRaw("game", ReadBytes(copy.Path("game")) + " ");  // same meaning, other bytes
  EXPECT_NO_THROW(LoadContent(copy.dir()));
  EXPECT_NE(ContentHash(copy.dir()), first);
}

TEST(ContentLoad, FromTextsRunsTheSameLoad) {
  std::map<std::string, std::string> texts;
  for (const char* f : {"colours", "tiles", "overlays", "sicknesses", "patients", "hospitals", "game"})
    texts[std::string(f) + ".json"] = ReadBytes(kRealContent + "/" + f + ".json");
  // Keys are paths relative to the content folder, so the manifest is given with the same step up
  // that it has on disk.
  texts["../art/sprites.json"] = ReadBytes(kAssets + "/art/sprites.json");
  // Every hospital, patient, sickness and tile kind, by name and in order.
  const auto summary = [](const Content& c) {
    std::string s;
    for (const Hospital* h : c.hospitalList) {
      s += "H " + h->name + ":";
      for (const Patient* p : h->patients) {
        s += " " + p->name + "(";
        for (const Sickness* k : p->sicknesses) s += k->name + ",";
        s += ")";
      }
      s += "\n";
    }
    for (const Tile* t : c.allTiles) s += "T " + t->name + "\n";
    return s;
  };
  // The folder passed along is the prefix for file names in errors, as the check on game.json
  // below shows. Comparing names instead of objects is needed because each load builds its own
  // assets with their own addresses.
  const std::string fromTexts = summary(*LoadContentFromTexts(texts, kRealContent));
  EXPECT_GT(fromTexts.size(), 100u);
  EXPECT_EQ(fromTexts, summary(*LoadContent(kRealContent)));

  texts["tiles.json"] = R"({"tiles": [{"name": "t", "tileSprite": "no_such_sprite", "colours": ["red"]}]})";
  EXPECT_THROW(LoadContentFromTexts(texts, kRealContent), ContentError) << "the manifest text is checked against";
  // tiles.json still holds the broken text from above, yet the error expected next is about
  // game.json: a missing file has to be noticed before the contents of the others are checked.
  texts.erase("game.json");
  try {
    LoadContentFromTexts(texts, kRealContent);
    FAIL() << "loaded without game.json";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), kRealContent + "/game.json");
    EXPECT_EQ(e.entry(), "(file)");
    EXPECT_EQ(e.reason(), "is missing");
  }
}

TEST(ContentLoad, BindStoreReachesEveryHospital) {
  const std::unique_ptr<Content> c = LoadContent(kRealContent);
  MemoryPreferences store;
  c->BindStore(store);
  for (const Hospital& h : c->hospitals) EXPECT_EQ(h.store, &store);
  // The list the menu uses points at the same objects as c->hospitals, so the store bound above is
  // the one this write reaches.
  const Hospital* h = c->hospitalList[0];
  h->SetPatientStars(h->patients[0], 2);
  EXPECT_EQ(store.GetInt(h->hospitalName + "_" + h->patients[0]->name, 0), 2);
  EXPECT_EQ(h->GetEarnedStars(), 2);
}

TEST(ContentLoad, OverlayTemplatesBuildAFadingPicture) {
  const std::unique_ptr<Content> c = LoadContent(kFixtures + "/minimal");
  const Prefab* bruise = c->FindOverlay("Bruise");
  ASSERT_NE(bruise, nullptr);
  // The sickness has to refer to the one overlay object the content owns, not to a copy of it,
  // hence the comparison of addresses.
  ASSERT_EQ(c->FindSickness("cold")->frontFacePrefab, bruise);

  const std::unique_ptr<Content> real = LoadContent(kRealContent);
  Engine engine;
  engine.RegisterScene("S", [](Engine&, SceneObject&) {});
  engine.LoadScene("S");
  SceneObject& layerParent = engine.CreateObject("Figure");

  SceneObject& small = engine.Instantiate(*bruise, layerParent);
  // rfind with position 0 looks only at the start, so this is a test for a prefix: the instance's
  // name may go on after the template's.
  EXPECT_EQ(small.name().rfind("Bruise", 0), 0u);
  EXPECT_EQ(small.size, (Vec2{100, 50}));
  EXPECT_EQ(small.localPosition, (Vec3{10, -20, 0}));

  for (const Prefab& p : real->overlays) {
    SCOPED_TRACE(p.name);
    SceneObject& o = engine.Instantiate(p, layerParent);
    EXPECT_EQ(o.name().rfind(p.name, 0), 0u);  // found again by the template's name
    EXPECT_TRUE(o.hasRect);
    EXPECT_EQ(o.size, (Vec2{240, 360}));  // the shared figure canvas
    const Image* image = o.Get<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->sprite, nullptr);
    EXPECT_FALSE(image->raycastTarget);
    const FadeGroup* fade = o.Get<FadeGroup>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->alpha, 1.0f);
  }
}

TEST(ContentLoad, MinimalFolderWithoutArtManifest) {
  // No art/sprites.json next to this folder: sprite names are not checked.
  const std::unique_ptr<Content> c = LoadContent(kFixtures + "/minimal");
  ASSERT_EQ(c->allTiles.size(), 5u);  // "all": every kind, in file order
  size_t i = 0;
  // allTiles holds pointers to the elements of tiles, so it has to match them by address as well
  // as in order.
  for (const Tile& t : c->tiles) EXPECT_EQ(c->allTiles[i++], &t);
  EXPECT_EQ(c->FindColour("blue")->colour, (Color{0.2f, 0.4f, 0.9f, 1}));  // alpha defaults to 1
  ASSERT_EQ(c->hospitalList.size(), 1u);
  EXPECT_EQ(c->hospitalList[0]->hospitalName, "Clinic");
  EXPECT_EQ(c->hospitalList[0]->patients[0], c->FindPatient("Pat"));
  // An optional colour that the file leaves out stays null, so users of the content have to check
  // for it.
  EXPECT_EQ(c->FindPatient("Pat")->bodyColour, nullptr);
  EXPECT_EQ(c->FindSickness("cold")->eyeColour, nullptr);
}

TEST(ContentLoad, GeneratorWritesTheCommittedFiles) {
  ContentCopy out(kFixtures + "/minimal");  // just a scratch folder
  const std::string cmd = "python3 '" + kAssets + "/../tools/make_content.py' --out '" + out.dir() + "' > /dev/null";
  // On POSIX, std::system returns a wait status and not the exit code, so it has to be unpacked
  // with the macros below. A shell exits with 127 when it cannot find the command; that alone
  // skips the test, and every other non-zero status fails it.
  const int rc = std::system(cmd.c_str());
  if (rc != 0 && WIFEXITED(rc) && WEXITSTATUS(rc) == 127) GTEST_SKIP() << "python3 is not available";
  ASSERT_EQ(rc, 0) << cmd;
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files in full on a mismatch.
  for (const char* stem : {"colours", "tiles", "overlays", "sicknesses", "patients", "hospitals", "game"})
    EXPECT_TRUE(ReadBytes(out.Path(stem)) == ReadBytes(kRealContent + "/" + stem + ".json"))
        << stem << ".json differs from what tools/make_content.py writes";
}

// --- broken content ----------------------------------------------------------------

using Patch = std::function<void(const ContentCopy&)>;

/// Whether a message holds what a terminal would act on or cannot show:
/// control characters, or bytes that are not UTF-8.
bool ShowsRawBytes(const std::string& m) {
  // Steps from one UTF-8 character to the next, not byte by byte, so that continuation bytes are
  // judged only as part of their character.
  for (size_t i = 0; i < m.size();) {
    const unsigned char c = static_cast<unsigned char>(m[i]);
    // Tabs and line breaks count too: a message has to stay on one line with everything escaped.
    if (c < 0x20 || c == 0x7f) return true;
    // The first byte gives the length: 0xC3 starts two bytes, 0xE6 three, 0xF0 four. Bytes that
    // cannot start a character, such as 0x80, 0xC0 or 0xFF, give 0 and are reported below.
    const size_t len = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    // Also catches a character cut off by the end of the text, and so keeps the loop below from
    // reading past it.
    if (len == 0 || i + len > m.size()) return true;
    // Each following byte must have 10 as its top two bits. Masking with 0xC0 keeps just those
    // bits: 0xAB gives 0x80 and passes, 0x41 gives 0x40 and does not.
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(m[i + k]) & 0xc0) != 0x80) return true;
    i += len;
  }
  return false;
}

struct BrokenCase {
  // The defaults let a row of the table end after its reason; only rows with a special board or a
  // partly known reason give more.
  BrokenCase(std::string name, Patch patch, std::string file, std::string entry, std::string reason,
             ContentLimits limits = {}, bool reasonIsPrefix = false)
      : name(std::move(name)), patch(std::move(patch)), file(std::move(file)), entry(std::move(entry)),
        reason(std::move(reason)), limits(limits), reasonIsPrefix(reasonIsPrefix) {}
  std::string name;
  Patch patch;
  std::string file;  // stem of the file named in the error
  std::string entry;
  std::string reason;
  ContentLimits limits;
  bool reasonIsPrefix;  // the rest of the reason comes from elsewhere (the JSON library, a path)
};

/// Gives patient 0 `count` sicknesses without overlays, so nothing but the board limits them.
void PlainSicknesses(const ContentCopy& c, int count) {
  // With no overlays these sicknesses cannot trip the rule against two sharing one, and with three
  // single tiles each they meet the default counters.
  json plain = json::array();
  for (int i = 0; i < count; ++i) {
    c.Set("sicknesses", "/sicknesses/-",
          {{"name", "plain_" + std::to_string(i)}, {"sicknessName", "Plain"},
           {"tiles", {"pill_red", "pill_blue", "pill_green"}}});
    plain.push_back("plain_" + std::to_string(i));
  }
  // Replaces the patient's own list instead of adding to it, so the number of sicknesses is
  // exactly count.
  c.Set("patients", "/patients/0/sicknesses", plain);
}

std::vector<BrokenCase> BrokenCases() {
  // Held by value because the patches run after this function has returned. The case of a patient
  // listed twice puts this name second in hospital 0 and expects a clash with patients[0], so it
  // needs that hospital to list patient 0 first.
  const std::string p0 = NameAt("patients", 0);
  // Found by search because a patient with a single sickness needs no bomb cells and would not be
  // refused on a board of 4 rows.
  const size_t multi = FirstPatientWithSicknesses(2);
  // Has to stay equal to the index written in the "/patients/1/..." pointers of the two tint
  // cases, since the expected label and hospital are derived from it.
  const size_t listed = 1;
  // A reference into Real's cache, which lasts for the whole run. Patches that capture it take
  // their own copy.
  const json& sick0 = Real("sicknesses")["sicknesses"][0];
  std::vector<BrokenCase> cases = {
      {"syntax error", [](const ContentCopy& c) { c.Overlay("syntax_error"); }, "tiles", "line 3, column 35",
       "invalid JSON: ", {}, true},
      // Outside text reaches the message escaped: a terminal showing it must not act on it.
      {"control characters in a name",
       [](const ContentCopy& c) { c.Set("tiles", "/tiles/0/colours/0", "\x1b]0;owned\x07\x1b[2J"); }, "tiles",
       Label("tiles", 0) + ".colours[0]", "unknown colour \"\\u001b]0;owned\\u0007\\u001b[2J\""},
      {"control characters in a key", [](const ContentCopy& c) { c.Set("tiles", "/tiles/2/\x1b[31mred", 1); },
       "tiles", Label("tiles", 2), "unknown field \"\\u001b[31mred\""},
      {"bytes that are not UTF-8",
       [](const ContentCopy& c) { c.WriteRaw("colours", "{\"colours\": [{\"name\": \"red\xff\x1b\"}]}"); }, "colours",
       "line 1, column 27", "invalid JSON: ", {}, true},
      {"missing file", [](const ContentCopy& c) { c.Delete("game"); }, "game", "(file)",
       "is missing or not a regular file"},
      {"number beyond a double",
       [](const ContentCopy& c) { c.WriteRaw("colours", R"({"colours": [{"name": "red", "colour": [1e999, 0, 0]}]})"); },
       "colours", "(file)", "invalid JSON: number overflow parsing '1e999'"},
      {"top level not an object", [](const ContentCopy& c) { c.WriteRaw("colours", "[]"); }, "colours",
       "(top level)", "must be a JSON object"},
      {"array missing", [](const ContentCopy& c) { c.WriteRaw("overlays", "{}"); }, "overlays", "(top level)",
       "missing the array \"overlays\""},
      {"entry not an object", [](const ContentCopy& c) { c.Set("tiles", "/tiles/2", "pill_red"); }, "tiles",
       "tiles[2]", "must be an object"},
      {"missing name", [](const ContentCopy& c) { c.Remove("colours", "/colours/3/name"); }, "colours",
       "colours[3]", "missing field \"name\""},
      {"missing field", [](const ContentCopy& c) { c.Remove("sicknesses", "/sicknesses/1/sicknessName"); },
       "sicknesses", Label("sicknesses", 1), "missing field \"sicknessName\""},
      {"wrong type", [](const ContentCopy& c) { c.Set("patients", "/patients/0/face", 5); }, "patients",
       Label("patients", 0) + ".face", "must be a string"},
      {"misspelt field", [](const ContentCopy& c) { c.Set("tiles", "/tiles/2/colour", "red"); }, "tiles",
       Label("tiles", 2), "unknown field \"colour\""},
      {"unknown tile", [](const ContentCopy& c) { c.Set("sicknesses", "/sicknesses/3/tiles/1", "pill_x"); },
       "sicknesses", Label("sicknesses", 3) + ".tiles[1]", "unknown tile \"pill_x\""},
      {"unknown colour", [](const ContentCopy& c) { c.Set("tiles", "/tiles/0/colours/0", "crimson"); }, "tiles",
       Label("tiles", 0) + ".colours[0]", "unknown colour \"crimson\""},
      {"unknown overlay", [](const ContentCopy& c) { c.Set("sicknesses", "/sicknesses/0/frontEyesPrefab", "Spotz"); },
       "sicknesses", Label("sicknesses", 0) + ".frontEyesPrefab", "unknown overlay \"Spotz\""},
      {"unknown patient", [](const ContentCopy& c) { c.Set("hospitals", "/hospitals/0/patients/2", "Nobody"); },
       "hospitals", Label("hospitals", 0) + ".patients[2]", "unknown patient \"Nobody\""},
      {"unknown sickness of a hospital",
       [](const ContentCopy& c) { c.Set("hospitals", "/hospitals/0/sicknesses/0", "Hiccups"); }, "hospitals",
       Label("hospitals", 0) + ".sicknesses[0]", "unknown sickness \"Hiccups\""},
      {"unknown hospital", [](const ContentCopy& c) { c.Set("game", "/hospitals/0", "nowhere"); }, "game",
       "hospitals[0]", "unknown hospital \"nowhere\""},
      {"unknown sprite", [](const ContentCopy& c) { c.Set("patients", "/patients/2/hair", "hair_99"); }, "patients",
       Label("patients", 2) + ".hair", "unknown sprite \"hair_99\" (not in ", {}, true},
      {"duplicate name", [](const ContentCopy& c) { c.Set("tiles", "/tiles/3/name", NameAt("tiles", 0)); }, "tiles",
       "tiles[3] \"" + NameAt("tiles", 0) + "\"",
       "duplicate tile name \"" + NameAt("tiles", 0) + "\", first used by " + Label("tiles", 0)},
      {"colour above 1", [](const ContentCopy& c) { c.Set("colours", "/colours/1/colour/2", 1.5); }, "colours",
       Label("colours", 1) + ".colour[2]", "value 1.5 is outside 0..1"},
      {"colour below 0", [](const ContentCopy& c) { c.Set("colours", "/colours/0/colour/0", -0.25); }, "colours",
       Label("colours", 0) + ".colour[0]", "value -0.25 is outside 0..1"},
      {"colour of two numbers", [](const ContentCopy& c) { c.Set("colours", "/colours/0/colour", {0.5, 0.5}); },
       "colours", Label("colours", 0) + ".colour", "must be three or four numbers: red, green, blue[, alpha]"},
      {"tile without colours", [](const ContentCopy& c) { c.Set("tiles", "/tiles/4/colours", json::array()); },
       "tiles", Label("tiles", 4) + ".colours", "needs at least one colour"},
      {"sickness with two tiles",
       [](const ContentCopy& c) { c.Set("sicknesses", "/sicknesses/2/tiles", {"pill_red", "pill_blue"}); },
       "sicknesses", Label("sicknesses", 2) + ".tiles", "needs at least 3 tiles, has 2"},
      {"fewer tiles than counters", [](const ContentCopy&) {}, "sicknesses", Label("sicknesses", 0) + ".tiles",
       "needs at least 4 tiles, has " + std::to_string(sick0["tiles"].size()), ContentLimits{6, 8, 4}},
      {"patient without sicknesses",
       [](const ContentCopy& c) { c.Set("patients", "/patients/1/sicknesses", json::array()); }, "patients",
       Label("patients", 1) + ".sicknesses", "needs at least 1 sickness"},
      {"hospital without patients",
       [](const ContentCopy& c) { c.Set("hospitals", "/hospitals/1/patients", json::array()); }, "hospitals",
       Label("hospitals", 1) + ".patients", "needs at least 1 patient"},
      {"hospital without flavour", [](const ContentCopy& c) { c.Remove("hospitals", "/hospitals/0/hospitalFlavour"); },
       "hospitals", Label("hospitals", 0), "missing field \"hospitalFlavour\""},
      {"patient listed twice",
       [p0](const ContentCopy& c) { c.Set("hospitals", "/hospitals/0/patients/1", p0); }, "hospitals",
       Label("hospitals", 0) + ".patients[1]", "patient \"" + p0 + "\" is already listed as patients[0]"},
      {"listed patient without skin colour",
       [](const ContentCopy& c) { c.Remove("patients", "/patients/1/skinColour"); }, "patients",
       Label("patients", listed),
       "has no skinColour, but hospital \"" + HospitalListing(NameAt("patients", listed)) + "\" lists it"},
      {"listed patient without hair colour",
       [](const ContentCopy& c) { c.Set("patients", "/patients/1/hairColour", nullptr); }, "patients",
       Label("patients", listed),
       "has no hairColour, but hospital \"" + HospitalListing(NameAt("patients", listed)) + "\" lists it"},
      {"empty allTiles", [](const ContentCopy& c) { c.Set("game", "/allTiles", json::array()); }, "game",
       "allTiles", "needs at least one tile"},
      {"allTiles neither list nor all", [](const ContentCopy& c) { c.Set("game", "/allTiles", "every"); }, "game",
       "allTiles", "must be an array of tile names or the string \"all\""},
      {"no hospitals in the menu", [](const ContentCopy& c) { c.Set("game", "/hospitals", json::array()); }, "game",
       "hospitals", "needs at least 1 hospital"},
      {"overlay name begins another",
       [](const ContentCopy& c) {
         // Adding to the first overlay's name makes that name a prefix of this one. Overlays on a
         // figure are found by the start of their names, so a search for the shorter one would
         // also hit the longer.
         c.Set("overlays", "/overlays/1/name", NameAt("overlays", 0) + " Large");
       },
       "overlays", "overlays[1] \"" + NameAt("overlays", 0) + " Large\"",
       "name begins with the name of " + Label("overlays", 0) + "; a figure could not tell the two apart"},
      {"overlay of no size", [](const ContentCopy& c) { c.Set("overlays", "/overlays/0/size", {0, 360}); },
       "overlays", Label("overlays", 0) + ".size", "width and height must be more than 0"},
      {"two sicknesses share an overlay",
       [p0, sick0](const ContentCopy& c) {
         // A copy under a new name keeps every overlay of the original, so the two clash only once
         // one patient has both.
         json again = sick0;
         again["name"] = "same_look";
         c.Set("sicknesses", "/sicknesses/-", again);
         c.Set("patients", "/patients/0/sicknesses", {sick0["name"], "same_look"});
       },
       "patients", Label("patients", 0) + ".sicknesses[1]",
       "shares the overlay \"" + FirstOverlayOf(sick0) + "\" with sicknesses[0] \"" + sick0["name"].get<std::string>() +
           "\"; curing one would leave the other's copy on the figure"},
      {"board without rows for the marks", [](const ContentCopy&) {}, "patients",
       Label("patients", multi) + ".sicknesses",
       std::to_string(Real("patients")["patients"][multi]["sicknesses"].size()) +
           " sicknesses need frozen and bomb cells, which need at least 3 columns and 5 rows, but the board has "
           "6 columns and 4 rows",
       ContentLimits{6, 4, 3}},
      {"board too narrow for the bombs", [](const ContentCopy&) {}, "patients",
       Label("patients", FirstPatientWithSicknesses(3)) + ".sicknesses",
       std::to_string(Real("patients")["patients"][FirstPatientWithSicknesses(3)]["sicknesses"].size()) +
           " sicknesses need " +
           std::to_string(Real("patients")["patients"][FirstPatientWithSicknesses(3)]["sicknesses"].size() - 1) +
           " bomb cells, but a board of 3 columns and 5 rows keeps only 1 bomb cells that frozen cells cannot take",
       ContentLimits{3, 5, 3}},
      {"nine sicknesses on the default board", [](const ContentCopy& c) { PlainSicknesses(c, 9); },
       "patients", Label("patients", 0) + ".sicknesses",
       "9 sicknesses need 8 bomb cells, but a board of 6 columns and 8 rows keeps only 7 bomb cells that frozen cells "
       "cannot take"},
      {"every kind drawable",
       [](const ContentCopy& c) { c.Set("game", "/allTiles", "all"); }, "sicknesses", Label("sicknesses", 0) + ".tiles",
       "the first fill could hang: with \"pill_purple_orange\", \"pill_red_blue\" and \"pill_yellow_green\" around a "
       "cell, every kind it can draw (allTiles and this sickness's tiles) matches a neighbour"},
      {"two two-colour kinds without a shared colour",
       [](const ContentCopy& c) {
         // The two two-colour kinds have no colour in common, so as neighbours they block four
         // colours with two cells. A cell has four neighbours, and the other two can then hold
         // orange and purple, which leaves nothing to draw.
         c.Set("sicknesses", "/sicknesses/0/tiles", {"pill_red_blue", "pill_red", "pill_yellow_green"});
       },
       "sicknesses", Label("sicknesses", 0) + ".tiles",
       "the first fill could hang: with \"pill_orange\", \"pill_purple\", \"pill_red_blue\" and \"pill_yellow_green\" "
       "around a cell, every kind it can draw (allTiles and this sickness's tiles) matches a neighbour"},
  };
  return cases;
}

TEST(ContentLoad, BrokenContentNamesFileEntryAndReason) {
  for (const BrokenCase& bc : BrokenCases()) {
    SCOPED_TRACE(bc.name);
    // A new copy for each case, so no patch can hide or cause the failure of another.
    ContentCopy copy(kRealContent);
    bc.patch(copy);
    try {
      LoadContent(copy.dir(), bc.limits);
      // ADD_FAILURE records the problem and goes on, while FAIL would return and leave the
      // remaining cases untried.
      ADD_FAILURE() << "loaded without complaint";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), copy.Path(bc.file));
      EXPECT_EQ(e.entry(), bc.entry);
      // A prefix is used where the end of the reason is not this project's wording or holds a
      // temporary path; otherwise the whole text has to match.
      if (bc.reasonIsPrefix)
        EXPECT_EQ(e.reason().rfind(bc.reason, 0), 0u) << e.reason();
      else
        EXPECT_EQ(e.reason(), bc.reason);
      EXPECT_EQ(std::string(e.what()), e.file() + ": " + e.entry() + ": " + e.reason());
      // Checked on every message, not just in the cases with control characters, since each one
      // quotes names or values from the files.
      EXPECT_FALSE(ShowsRawBytes(e.what())) << e.what();
    }
  }
}

TEST(ContentLoad, UnknownSpriteNamesTheManifest) {
  ContentCopy copy(kRealContent);
  copy.Set("tiles", "/tiles/1/tileSprite", "pill_x");
  try {
    LoadContent(copy.dir());
    FAIL() << "loaded without complaint";
  } catch (const ContentError& e) {
    // The expected path is normalised because the loader gets to the manifest by going up from the
    // content folder and reports it with the "content/.." part removed.
    EXPECT_EQ(e.reason(), "unknown sprite \"pill_x\" (not in " + fs::path(copy.Manifest()).lexically_normal().string() + ")");
  }
}

TEST(ContentLoad, SpriteNamesThatAreNotPlainFileNamesAreRefused) {
  // A sprite's art is art/<name>.svg and its raster is cached under a name of
  // its own: a name that is a path would read and write outside the game's folders.
  struct Case {
    std::string name;
    std::string fault;
    std::string shown;  // the name as the message quotes it; "" when it is quoted as it is
  };
  // The first row has both a separator and "..", and expects the separator to be reported, so the
  // order of the checks is fixed here too. The last name is 201 bytes long, one more than is
  // allowed.
  const Case cases[] = {
      {"../../../../some/where/evil", "has a path separator ('/' or '\\')", ""},
      {"pills/red", "has a path separator ('/' or '\\')", ""},
      {"pills\\red", "has a path separator ('/' or '\\')", "pills\\\\red"},
      {"/etc/passwd", "has a path separator ('/' or '\\')", ""},
      {"..", "has \"..\" in it", ""},
      {"pill..red", "has \"..\" in it", ""},
      {"pill\tred", "has a control character", "pill\\tred"},
      {"\x1b]0;owned\x07", "has a control character", "\\u001b]0;owned\\u0007"},
      {std::string(201, 'p'), "is longer than 200 bytes", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same message is expected both times. With the manifest present, an unknown sprite would
    // otherwise be reported instead, so the test fails if the name's form is checked second.
    for (const bool withManifest : {true, false}) {
      // Checked before the manifest, and also where no manifest vouches for the names.
      ContentCopy copy(kRealContent);
      if (!withManifest) fs::remove(copy.Manifest());
      copy.Set("tiles", "/tiles/1/tileSprite", c.name);
      try {
        LoadContent(copy.dir());
        ADD_FAILURE() << "loaded without complaint";
      } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), copy.Path("tiles"));
        EXPECT_EQ(e.entry(), Label("tiles", 1) + ".tileSprite");
        // An empty shown means the name needs no escaping and appears in the message as it is.
        EXPECT_EQ(e.reason(), "sprite name \"" + (c.shown.empty() ? c.name : c.shown) + "\" " + c.fault +
                                  ": a sprite's name must be a plain file name");
      }
    }
    // The manifest's own names are held to the same rule, and the entry is
    // named by its index alone.
    ContentCopy copy(kRealContent);
    json manifest = ReadJson(copy.Manifest());
    manifest["sprites"].push_back({{"name", c.name}, {"width", 10}, {"height", 10}});
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load below reads it.
    std::ofstream(copy.Manifest(), std::ios::trunc) << manifest.dump();
    // The entry was appended, so its index is the new size less one. No tile or patient uses it,
    // which shows that the manifest is checked as a whole and not only where it is referred to.
    const size_t at = manifest["sprites"].size() - 1;
    try {
      LoadContent(copy.dir());
      ADD_FAILURE() << "loaded without complaint";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), fs::path(copy.Manifest()).lexically_normal().string());
      EXPECT_EQ(e.entry(), "sprites[" + std::to_string(at) + "].name");
      // Unlike the message for a tile, this one does not quote the name, so shown plays no part
      // here.
      EXPECT_EQ(e.reason(), "sprite name " + c.fault + ": a sprite's name must be a plain file name");
    }
  }
}

TEST(ContentLoad, LimitsThatStillFit) {
  // The counterparts of the broken cases: right at the edge, the content loads.
  struct Case {
    std::string name;
    Patch patch;
    ContentLimits limits;
  } cases[] = {
      {"eight sicknesses on the default board", [](const ContentCopy& c) { PlainSicknesses(c, 8); }, {}},
      {"two-colour kinds sharing a colour",
       [](const ContentCopy& c) {
         // These two share blue, so together they block three colours and not four. The two
         // neighbours left over cannot block everything else, and some kind can still be drawn.
         c.Set("sicknesses", "/sicknesses/0/tiles", {"pill_red_blue", "pill_red", "pill_blue_yellow"});
       },
       {}},
      {"a patient no hospital lists needs no tints",
       [](const ContentCopy& c) {
         json extra = Real("patients")["patients"][0];
         // The copy needs a name of its own, or it would be refused as a duplicate before its
         // missing tints mattered.
         extra["name"] = "Unlisted";
         extra.erase("skinColour");
         extra.erase("hairColour");
         c.Set("patients", "/patients/-", extra);
       },
       {}},
      {"every pair of 16 colours as a kind, all drawn",
       [](const ContentCopy& c) {
         // No four neighbours can block 120 kinds that each block only 29:
         // the first-fill check must say so without trying every four of them.
         json tiles = c.Read("tiles");
         // Uses the first 16 colours of the real content, which therefore has to have at least
         // that many.
         const json& colours = Real("colours")["colours"];
         std::vector<json> pairs;
         // Each unordered pair is made once: 16 * 15 / 2 = 120. A pair matches itself and the 2 *
         // 14 others that share one of its colours, 29 in all, so four neighbours block at most
         // 116 and 4 kinds remain.
         for (size_t a = 0; a < 16; ++a)
           for (size_t b = a + 1; b < 16; ++b) pairs.push_back({colours[a]["name"], colours[b]["name"]});
         // The pairs of colour 0 fill places 0 to 14 and (1, 2) and (1, 3) the next two, so the
         // list now begins with (1, 4).
         std::rotate(pairs.begin(), pairs.begin() + 17, pairs.end());  // the real kinds keep no colour in common
         json& list = tiles["tiles"];
         for (size_t i = 0; i < pairs.size(); ++i) {
           // Existing kinds keep their names, since the sicknesses refer to them, and only their
           // colours are replaced. Past the last one the list grows by one per step, so i is never
           // beyond its size. The new kinds borrow a sprite that the manifest knows.
           if (i == list.size()) list.push_back({{"name", "pair_" + std::to_string(i)}, {"tileSprite", "pill_red"}});
           list[i]["colours"] = pairs[i];
         }
         c.Write("tiles", tiles);
         c.Set("game", "/allTiles", "all");
       },
       {}},
      {"comments and nulls",
       [](const ContentCopy& c) {
         c.Set("tiles", "/_note", "keys with a leading underscore are comments");
         // A null counts as a field left out, which is allowed for these two colours. For the hair
         // colour of a listed patient the same null is an error, as the broken cases show.
         c.Set("patients", "/patients/0/bodyColour", nullptr);
         c.Set("sicknesses", "/sicknesses/0/eyeColour", nullptr);
       },
       {}},
      {"smallest board for two sicknesses",
       [](const ContentCopy& c) {
         // Patient 0 gets two plain sicknesses, every other patient one.
         PlainSicknesses(c, 2);
         // Read after PlainSicknesses has written, otherwise its change to patient 0 would be lost
         // when this version is written back.
         json ps = c.Read("patients");
         // Bomb cells number one less than the sicknesses, and a board of 3 by 5 keeps one, so two
         // sicknesses just fit. Any other patient left with three would need two and be refused.
         // json::array makes sure that the single name stays a list.
         for (size_t i = 1; i < ps["patients"].size(); ++i) ps["patients"][i]["sicknesses"] = json::array({"plain_0"});
         c.Write("patients", ps);
       },
       ContentLimits{3, 5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentCopy copy(kRealContent);
    c.patch(copy);
    // The case's limits are passed along because the last one fits only in relation to its small
    // board; the others use the defaults.
    EXPECT_NO_THROW(LoadContent(copy.dir(), c.limits));
  }
}

}  // namespace
}  // namespace wm
