#pragma once
// Whether what the X server shows in a window is what the game drew there:
// drawn for the size the window has, and shown as drawn. A picture laid out
// for another size (cut off, stretched, or only its dark margin seen), a
// window left black, or a stale frame fails.
#include <string>

#include "tools/contact_sheet/x_screen.h"

namespace wm::sheet {

/// `drawnPng` is the renderer's own copy of the frame, `screen` what the
/// server shows, `window` where the window stands on it. Returns "" or what
/// is wrong.
std::string CompareShown(const std::string& drawnPng, const ScreenPixels& screen, const ScreenRect& window);

}  // namespace wm::sheet
