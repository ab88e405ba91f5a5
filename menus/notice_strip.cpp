/*
 * Plays the engine's notices one at a time. In a late frame an idle strip takes the current notice
 * through Show, which wraps it and sizes the panel; alpha and height then follow from age_. After
 * the fade-out, Hide empties shown_, which marks the strip idle again.
 */
#include "menus/notice_strip.h"

#include <algorithm>
#include <sstream>

#include "platform/engine.h"
#include "platform/notices.h"
#include "platform/ui.h"

namespace wm {

std::string NoticeStrip::Wrap(const std::string& text, int width) {
  std::istringstream words(text);
  std::string word, line, out;
  auto length = [](const std::string& s) {  // in characters, not bytes
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  while (words >> word) {
    // The 1 is the joining space: at width 5, "ab cd" fits but "ab cde" breaks.
    if (!line.empty() && length(line) + 1 + length(word) > width) {
      out += (out.empty() ? "" : "\n") + line;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
  return out;
}

float NoticeStrip::ReadSeconds(const std::string& text) const {
  // By default 100 ASCII characters hold for 5 s; 70 or fewer get 3.5 s, 160 or more 8 s.
  return std::clamp(secondsPerChar * static_cast<float>(text.size()), minSeconds, maxSeconds);
}

void NoticeStrip::OnFirstFrame() {
  // Must be read before Hide, which writes restY_ back to the object.
  restY_ = object().localPosition.y;
  Hide();
}

void NoticeStrip::Show(const std::string& text) {
  shown_ = text;
  age_ = 0;
  const std::string lines = Wrap(text, charsPerLine);
  const int count = 1 + static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
  const float height = static_cast<float>(count) * lineHeight;
  if (label) {
    label->text = lines;
    label->object().SetRect(label->object().size.x, height);
  }
  if (panel) panel->SetRect(panel->size.x, height + 2 * padding);
  if (fade) fade->alpha = 0;
}

void NoticeStrip::Hide() {
  shown_.clear();
  if (label) label->text.clear();
  if (fade) fade->alpha = 0;
  object().localPosition.y = restY_;
}

void NoticeStrip::OnLateFrame() {
  // Whatever came into the scene since (a dialog, an ad, the fade) draws
  // before the strip: it stays the last of its siblings.
  if (SceneObject* parent = object().parent(); parent && parent->child(parent->childCount() - 1) != &object())
    object().SetSiblingIndex(static_cast<int>(parent->childCount()) - 1);

  Notices& notices = engine().notices();
  if (shown_.empty()) {
    if (notices.current().empty()) return;
    Show(notices.current());
  }
  age_ += engine().frameTime();
  const float in = fadeSeconds > 0 ? std::min(1.0f, age_ / fadeSeconds) : 1.0f;
  const float hold = ReadSeconds(shown_);
  const float outAge = age_ - fadeSeconds - hold;
  // With a 3.5 s hold and 0.25 s fades, this falls from 1 at 3.75 s to 0 at 4 s. A zero
  // fadeSeconds skips the division and switches at once.
  const float out = outAge <= 0 ? 1.0f : fadeSeconds > 0 ? std::max(0.0f, 1.0f - outAge / fadeSeconds) : 0.0f;
  if (fade) fade->alpha = std::min(in, out);
  const float ease = 1 - (1 - in) * (1 - in);
  // Slows towards rest: halfway in, ease is 0.75, so a quarter of slide (6 of 24 units) is left.
  object().localPosition.y = restY_ - slide * (1 - ease);
  if (out <= 0) {
    // Read: the next notice (if any) comes in from the next frame.
    if (notices.current() == shown_) notices.Next();
    Hide();
  }
}

}  // namespace wm
