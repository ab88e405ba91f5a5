#pragma once
// A snapshot of the board as JSON, for reports, replays and debugging:
//   {"cols":C,"rows":R,"cells":[{"col":..,"row":..,"name":"(c, r)",
//     "spawnFrozen":..,"spawnBomb":..,"tile":KIND_NAME_OR_NULL,
//     "frozen":..,"bomb":..}, ...]}
// Cells are listed in row-major order (row 0 left to right, then row 1, ...).
// Without a board in the loaded scenes it gives {"cols":0,"rows":0,"cells":[]}.
#include <string>

namespace wm {

class Engine;

std::string DumpBoardJson(Engine& engine);

}  // namespace wm
