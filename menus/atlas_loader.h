#pragma once
// Answers the renderer's sprite-atlas requests with one of four atlases
// chosen by the screen width, so sprites are rasterised at a resolution that
// suits the screen. Answers only while active.
#include <string>

#include "platform/atlas_service.h"
#include "platform/component.h"

namespace wm {

class AtlasLoader : public Component {
 public:
  WM_COMPONENT(AtlasLoader)
  // The same sprites at N x 2/3 of their design size.
  SpriteAtlas atlas1x{"atlas1x", 2.0f / 3.0f};  // screens up to 480 pixels wide
  SpriteAtlas atlas2x{"atlas2x", 4.0f / 3.0f};  // 481 to 960
  SpriteAtlas atlas3x{"atlas3x", 2.0f};         // 961 to 1440
  SpriteAtlas atlas4x{"atlas4x", 8.0f / 3.0f};  // 1441 and more

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  /// Every tag gets the same answer: the atlas for the screen width.
  void RequestAtlas(const std::string& tag, const AtlasService::Callback& callback);
  int token_ = 0;
};

}  // namespace wm
