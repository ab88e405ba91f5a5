/*
 * Passes atlas requests to the subscribers in the order they subscribed.
 */
#include "platform/atlas_service.h"

namespace wm {

AtlasService& AtlasService::Instance() {
  static AtlasService service;
  return service;
}

int AtlasService::Subscribe(Handler h) {
  handlers_.push_back({next_, std::move(h)});
  return next_++;
}

void AtlasService::Unsubscribe(int token) {
  std::erase_if(handlers_, [token](const auto& p) { return p.first == token; });
}

const SpriteAtlas* AtlasService::Request(const std::string& tag) {
  const SpriteAtlas* answer = nullptr;
  // The copy lets handlers subscribe or unsubscribe during the loop.
  const auto copy = handlers_;
  // Handlers must answer before returning: the callback refers to a local.
  for (const auto& [token, h] : copy) h(tag, [&answer](const SpriteAtlas* a) { answer = a; });
  return answer;
}

}  // namespace wm
