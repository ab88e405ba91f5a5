#pragma once
// All authored content of one run, loaded from a folder of JSON files
// (assets/content/ by default). The Content owns every asset; other code
// holds plain pointers into it for the whole run.
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/content_model.h"

namespace wm {

/// A content problem: names the file, the entry and the reason.
class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, const std::string& entry, const std::string& reason)
      : std::runtime_error(file + ": " + entry + ": " + reason), file_(file), entry_(entry), reason_(reason) {}
  const std::string& file() const { return file_; }
  const std::string& entry() const { return entry_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, entry_, reason_;
};

/// Board and play-screen figures the content checks need to know.
struct ContentLimits {
  int boardCols = 6;
  int boardRows = 8;
  int targetCounters = 3;  // counters on the play screen; every sickness needs at least this many tiles
};

class Content {
 public:
  std::deque<Colour> colours;
  std::deque<Tile> tiles;
  std::deque<Prefab> overlays;  // sickness overlay templates
  std::deque<Sickness> sicknesses;
  std::deque<Patient> patients;
  std::deque<Hospital> hospitals;  // in menu order

  /// Every tile kind that may appear on a board (the game state's allTiles).
  std::vector<const Tile*> allTiles;
  /// Hospitals in menu order.
  std::vector<const Hospital*> hospitalList;

  const Colour* FindColour(const std::string& name) const;
  const Tile* FindTile(const std::string& name) const;
  const Prefab* FindOverlay(const std::string& name) const;
  const Sickness* FindSickness(const std::string& name) const;
  const Patient* FindPatient(const std::string& name) const;

  /// Points every hospital's star records at `store`.
  void BindStore(Preferences& store);
};

/// Loads and checks the content in `dir`. Throws ContentError on the first problem.
std::unique_ptr<Content> LoadContent(const std::string& dir, const ContentLimits& limits = {});

/// The same load and checks over file texts already in memory, keyed by their
/// path relative to the content folder: "colours.json", "tiles.json",
/// "overlays.json", "sicknesses.json", "patients.json", "hospitals.json",
/// "game.json", and "../art/sprites.json" for the art manifest when there is
/// one. `dir` only names the files in errors.
std::unique_ptr<Content> LoadContentFromTexts(const std::map<std::string, std::string>& texts, const std::string& dir,
                                              const ContentLimits& limits = {});

}  // namespace wm
