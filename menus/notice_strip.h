#pragma once
// The strip that shows the engine's notices (a save that failed, a link no
// browser opened) to the player: the current notice slides in above
// everything else on the screen, stays long enough to be read, fades out, and
// the next one follows. It never takes the pointer.
#include <string>

#include "platform/component.h"

namespace wm {

class FadeGroup;
class Text;

class NoticeStrip final : public Component {
 public:
  WM_COMPONENT(NoticeStrip)
  Text* label = nullptr;      // shows the notice; its object's rect width is the line width
  FadeGroup* fade = nullptr;  // on the strip's object: fades it in and out
  SceneObject* panel = nullptr;  // the backing, sized to the lines (its rect height is set)
  float fadeSeconds = 0.25f;     // seconds to slide and fade in, and to fade out
  float minSeconds = 3.5f;       // a short notice stays this long, in seconds, fully shown
  float secondsPerChar = 0.05f;  // longer ones get this much more per character
  float maxSeconds = 8.0f;       // and never stay longer than this
  float slide = 24.0f;           // design units the strip rises by while it comes in
  int charsPerLine = 34;         // line width in characters at the label's size
  float lineHeight = 40.0f;      // design units per line
  float padding = 26.0f;         // design units above and below the lines

  /// Breaks `text` at spaces into lines of at most `width` characters
  /// (a longer word stands on a line of its own).
  static std::string Wrap(const std::string& text, int width);
  /// Seconds a notice of `text` stays fully shown.
  float ReadSeconds(const std::string& text) const;

  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  void Show(const std::string& text);
  void Hide();

  std::string shown_;  // the notice on show, "" when idle
  float age_ = 0;      // seconds since it came in
  float restY_ = 0;    // the strip's resting height
};

}  // namespace wm
