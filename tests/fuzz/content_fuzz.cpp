// Fuzzes the content loader over file texts in memory. The input is one or
// more sections, each a line "== <file>" followed by that file's text, where
// <file> is "tiles.json", ..., or "../art/sprites.json" for the art manifest;
// a line "== -<file>" leaves the file out instead. Files the input does not
// mention are the real ones (assets/), so a single section mutates one file
// over the real others and a full set (the small fixture) mutates them all.
// Every input must load or fail with a ContentError that names one of the
// files, an entry and a reason; any other exception, a crash or a hang is a
// finding.
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "content/content.h"
#include "platform/quote.h"

namespace {

const std::string kDir = WM_SOURCE_ASSETS "/content";
const std::string kManifest = "../art/sprites.json";
constexpr const char* kFiles[] = {"colours.json", "tiles.json",    "overlays.json", "sicknesses.json",
                                  "patients.json", "hospitals.json", "game.json"};

// WM_FUZZ_VERBOSE=1 prints each input's error, to see what a corpus file tests.
const bool g_verbose = std::getenv("WM_FUZZ_VERBOSE") != nullptr;
std::map<std::string, std::string> g_real;  // the real files, by name relative to the content folder

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "content fuzz: %s\n", what.c_str());
  std::abort();
}

/// Whether a message holds raw control characters or bytes that are not UTF-8
/// (outside text must reach it escaped): escaping it again would change more
/// than its backslashes.
bool ShowsRawBytes(std::string_view m) {
  std::string doubled;
  for (char c : m) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return wm::Escaped(m) != doubled;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Finding("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool NamesAFile(const std::string& path) {
  if (path == kDir + "/" + kManifest || path == WM_SOURCE_ASSETS "/art/sprites.json") return true;
  for (const char* f : kFiles)
    if (path == kDir + "/" + f) return true;
  return false;
}

/// What the rest of the game relies on without checking again.
void CheckLoaded(const wm::Content& c) {
  if (c.allTiles.empty() || c.hospitalList.empty()) Finding("loaded without tiles to draw or hospitals");
  for (const wm::Tile* t : c.allTiles)
    if (!t || t->colours.empty()) Finding("allTiles holds a null or colourless tile");
  for (const wm::Sickness& s : c.sicknesses)
    if (s.tiles.size() < 3) Finding("sickness " + s.name + " has fewer than 3 tiles");
  for (const wm::Hospital* h : c.hospitalList) {
    if (!h || h->patients.empty() || !h->hospitalFlavour) Finding("a hospital without patients or flavour");
    for (const wm::Patient* p : h->patients)
      if (!p || p->sicknesses.empty() || !p->skinColour || !p->hairColour)
        Finding("a listed patient without sicknesses or colours");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* f : kFiles) g_real[f] = Read(kDir + "/" + f);
  g_real[kManifest] = Read(WM_SOURCE_ASSETS "/art/sprites.json");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kHeader = "== ";
  if (input.substr(0, kHeader.size()) != kHeader) return -1;  // keep it out of the corpus
  std::map<std::string, std::string> texts = g_real;
  for (size_t at = 0; at < input.size();) {
    const size_t lineEnd = std::min(input.find('\n', at), input.size());
    std::string name(input.substr(at + kHeader.size(), lineEnd - at - kHeader.size()));
    const bool leaveOut = !name.empty() && name[0] == '-';
    if (leaveOut) name.erase(0, 1);
    if (!g_real.count(name)) return -1;
    const size_t next = std::min(input.find("\n== ", lineEnd), input.size());
    if (leaveOut)
      texts.erase(name);
    else
      texts[name] = std::string(input.substr(std::min(lineEnd + 1, next), next - std::min(lineEnd + 1, next)));
    at = next + 1;
  }
  try {
    CheckLoaded(*wm::LoadContentFromTexts(texts, kDir));
  } catch (const wm::ContentError& e) {
    if (g_verbose) std::fprintf(stderr, "%s\n", e.what());
    if (!NamesAFile(e.file())) Finding("error names no content file: " + std::string(e.what()));
    if (e.entry().empty() || e.reason().empty()) Finding("error without entry or reason: " + std::string(e.what()));
    if (ShowsRawBytes(e.what())) Finding("error shows raw bytes: " + wm::Escaped(e.what()));
  }
  return 0;
}
