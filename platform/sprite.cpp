/*
 * Keeps one heap-allocated Sprite per name, created by the first Get or SetSize; names are checked
 * separately, by SpriteNameFault.
 */
#include "platform/sprite.h"

namespace wm {

SpriteRegistry& SpriteRegistry::Instance() {
  static SpriteRegistry registry;
  return registry;
}

const Sprite* SpriteRegistry::Get(std::string_view name) {
  auto it = sprites_.find(std::string(name));
  if (it != sprites_.end()) return it->second.get();
  auto sprite = std::make_unique<Sprite>();
  sprite->name = std::string(name);
  const Sprite* raw = sprite.get();
  // Moving the owner leaves the Sprite where it is, so `raw` stays valid, also when the map
  // rehashes later.
  sprites_.emplace(sprite->name, std::move(sprite));
  return raw;
}

const Sprite* SpriteRegistry::Find(std::string_view name) const {
  auto it = sprites_.find(std::string(name));
  return it == sprites_.end() ? nullptr : it->second.get();
}

const char* SpriteNameFault(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.size() > kMaxSpriteNameBytes) return "is longer than 200 bytes";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
  // characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return "has a control character";
  if (name.find_first_of("/\\") != std::string_view::npos) return "has a path separator ('/' or '\\')";
  if (name.find("..") != std::string_view::npos) return "has \"..\" in it";
  return nullptr;
}

void SpriteRegistry::SetSize(std::string_view name, float w, float h) {
  // Changes the shared object in place: pointers handed out earlier see the new size.
  auto* s = const_cast<Sprite*>(Get(name));
  s->width = w;
  s->height = h;
}

}  // namespace wm
