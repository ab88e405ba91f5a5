#pragma once
// Checks that the board is whole at one frame: no cell holds two live tiles,
// no live tile is lost (every one sits in exactly one cell or flies to a
// target counter), and at rest every cell is full, every tile sits on its
// cell and no run of three is left unresolved. Empty cells at rest are allowed only under a frozen tile, which
// nothing falls past. Used by the board tests and by the long soak runs.
#include <string>

namespace wm {

class Engine;

/// Whether play is at rest for the check: no gesture waiting in the pointer
/// queue and every live tile ready for matching.
bool BoardAtRestForInvariants(Engine& engine);

/// Empty when the board is sound at this frame, else a description of the
/// first fault found. `atRest` adds the checks that hold only at rest.
std::string CheckBoardInvariants(Engine& engine, bool atRest);

}  // namespace wm
