#pragma once

namespace wm {

/// Parses the command line and runs the game (windowed or headless).
int RunApp(int argc, char** argv);

}  // namespace wm
