#pragma once
// Sprites are named pictures. The game compares sprites by identity (a target
// counter takes a tile when both show the same sprite), so every name maps to
// exactly one Sprite object for the whole run.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wm {

struct Sprite {
  std::string name;   // file stem of the art, e.g. "pill_red"
  float width = 100;  // natural size in design units
  float height = 100;
};

/// The run-wide table of sprites. Lookups of the same name return the same object.
class SpriteRegistry {
 public:
  static SpriteRegistry& Instance();
  /// Returns the sprite with that name, creating it on first use.
  const Sprite* Get(std::string_view name);
  /// Returns the sprite or nullptr when it was never created.
  const Sprite* Find(std::string_view name) const;
  void SetSize(std::string_view name, float w, float h);

 private:
  std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
};

/// Longest sprite name in bytes: the name plus ".svg" must stay a file name
/// on every file system the game runs on.
inline constexpr size_t kMaxSpriteNameBytes = 200;

/// Why `name` cannot name a sprite, or nullptr when it can. A sprite's art is
/// the file art/<name>.svg, and names come from content, so a name is one
/// plain file name: not empty, no '/' or '\\', no "..", no control
/// characters, at most kMaxSpriteNameBytes bytes.
const char* SpriteNameFault(std::string_view name);

inline const Sprite* SpriteNamed(std::string_view name) { return SpriteRegistry::Instance().Get(name); }

}  // namespace wm
