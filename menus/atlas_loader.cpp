/*
 * Subscribes to the atlas service while active and answers each request through its callback.
 */
#include "menus/atlas_loader.h"

#include "platform/engine.h"

namespace wm {

void AtlasLoader::OnActivate() {
  token_ = AtlasService::Instance().Subscribe(
      [this](const std::string& tag, const AtlasService::Callback& callback) { RequestAtlas(tag, callback); });
}

void AtlasLoader::OnDeactivate() {
  if (token_) AtlasService::Instance().Unsubscribe(token_);
  token_ = 0;
}

void AtlasLoader::RequestAtlas(const std::string& /*tag*/, const AtlasService::Callback& callback) {
  const int width = engine().screenWidthPixels;
  // The callback receives a pointer to a member of this component, so the atlas lives only as long
  // as it does.
  const SpriteAtlas* atlas = width < 481 ? &atlas1x : width < 961 ? &atlas2x : width < 1441 ? &atlas3x : &atlas4x;
  callback(atlas);
}

}  // namespace wm
