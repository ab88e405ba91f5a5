/*
 * Renders scaled and turned copies of source textures and keeps them for later draws. Fitted and
 * TurnedCopy look a copy up first and go through CopyInto when one has to be made. Both stores are
 * keyed by the source's address, and the caller's draw serial decides which copies are old.
 */
#include "platform/sdl/copy_cache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/hash.h"

namespace wm {

// The casts to 32 bits keep a negative angle from spreading its sign over the upper half of the
// word. The lowest bit holds the mirror flag: 6 degrees mirrored gives 6 * 2 + 1 = 13.
size_t CopyCache::TurnKeyHash::operator()(const TurnKey& k) const {
  Hasher h;
  h.Ptr(k.tex);
  h.Word(static_cast<uint64_t>(static_cast<uint32_t>(k.w)) << 32 | static_cast<uint32_t>(k.h));
  h.Word(static_cast<uint64_t>(static_cast<uint32_t>(k.degrees)) << 1 | (k.mirror ? 1u : 0u));
  return static_cast<size_t>(h.h);
}

// Needed when a source goes away, because a later texture at the same address would otherwise
// match its copies.
void CopyCache::Forget(SDL_Texture* tex) {
  fitted_.erase(tex);
  turned_.EraseIf([tex](const TurnKey& k) { return k.tex == tex; });
}

void CopyCache::Clear() {
  fitted_.clear();
  turned_.Clear();
}

// A null dst stretches the picture over the whole copy. Creation comes first, so a failure returns
// null with the renderer's state untouched.
TexturePtr CopyCache::CopyInto(SDL_Texture* tex, int w, int h, const SDL_FRect* dst, int degrees, bool mirror) {
  TexturePtr out{SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)};
  if (!out) return nullptr;
  SDL_Renderer* r = renderer_;
  SDL_Texture* before = SDL_GetRenderTarget(r);
  SDL_Rect clip;
  SDL_RenderGetClipRect(r, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(r);
  Uint8 cr, cg, cb, ca, dr, dg, db, da;
  SDL_GetTextureColorMod(tex, &cr, &cg, &cb);
  SDL_GetTextureAlphaMod(tex, &ca);
  SDL_BlendMode drawMode;
  SDL_GetRenderDrawBlendMode(r, &drawMode);
  SDL_GetRenderDrawColor(r, &dr, &dg, &db, &da);
  SDL_SetRenderTarget(r, out.get());
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha included
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  if (degrees == 0 && !mirror) SDL_RenderCopyF(r, tex, nullptr, dst);
  else SDL_RenderCopyExF(r, tex, nullptr, dst, degrees, nullptr, mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  // The source's earlier blend mode is not saved, so it leaves here in blend mode.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, cr, cg, cb);
  SDL_SetTextureAlphaMod(tex, ca);
  SDL_SetRenderTarget(r, before);
  SDL_SetRenderDrawBlendMode(r, drawMode);
  SDL_SetRenderDrawColor(r, dr, dg, db, da);
  // The clip comes after the target, since switching targets replaces it.
  SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
  SDL_SetTextureBlendMode(out.get(), SDL_BLENDMODE_BLEND);
  return out;
}

const CopyCache::Turned* CopyCache::TurnedCopy(SDL_Texture* tex, int w, int h, int degrees, bool mirror,
                                               uint64_t serial) {
  const TurnKey key{tex, w, h, degrees, mirror};
  if (Turned* t = turned_.Find(key, serial)) {
    t->lastUsed = serial;
    return t;
  }
  int bw = 0, bh = 0;
  TurnedBox(w, h, degrees, bw, bh);
  // Centred, because the turn is about the middle of dst. At 0 degrees a 100 x 40 picture gets a
  // 102 x 42 box and starts at (1, 1).
  const SDL_FRect dst{(bw - w) / 2.0f, (bh - h) / 2.0f, static_cast<float>(w), static_cast<float>(h)};
  TexturePtr out = CopyInto(tex, bw, bh, &dst, degrees, mirror);
  if (!out) return nullptr;
  ++made_;
  return turned_.Insert(key, Turned{w, h, degrees, mirror, bw, bh, serial, std::move(out)},
                        static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4, serial);
}

size_t CopyCache::fittedBytes() const {
  size_t n = 0;
  // Sizes noted but not yet rendered hold no texture and count nothing.
  for (const auto& [tex, list] : fitted_)
    for (const Fit& f : list)
      if (f.tex) n += static_cast<size_t>(f.w) * static_cast<size_t>(f.h) * 4;
  return n;
}

// Null means no copy is ready. The first request for a size only records it and the second renders
// it, so a size asked for once costs no texture.
SDL_Texture* CopyCache::Fitted(SDL_Texture* tex, int w, int h, uint64_t serial) {
  constexpr size_t kSizesPerTexture = 6;
  std::vector<Fit>& list = fitted_[tex];
  auto it = std::find_if(list.begin(), list.end(), [&](const Fit& f) { return f.w == w && f.h == h; });
  if (it == list.end()) {
    if (list.size() >= kSizesPerTexture) {
      // The size unused for longest makes room, rendered or not.
      auto old = std::min_element(list.begin(), list.end(),
                                  [](const Fit& a, const Fit& b) { return a.lastUsed < b.lastUsed; });
      list.erase(old);
    }
    list.push_back({w, h, 1, serial, nullptr});
    return nullptr;
  }
  it->lastUsed = serial;
  // After a failed render hits stays at 2 or more, so each later request tries again.
  if (it->tex || ++it->hits < 2) return it->tex.get();
  it->tex = CopyInto(tex, w, h, nullptr, 0, false);
  if (it->tex) ++made_;
  return it->tex.get();
}

}  // namespace wm
