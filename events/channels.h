#pragma once
// The ten channel assets of the game. They live for the whole run and are
// shared by every scene that refers to them; each holds its listener list
// in memory only.
#include "events/game_event.h"

namespace wm {

struct Channels {
  GameEvent onPointerDown{"onPointerDown"};
  GameEvent onPointerUp{"onPointerUp"};
  GameEvent onPointerEnter{"onPointerEnter"};
  GameEvent onPointerExit{"onPointerExit"};
  GameEvent moveMade{"moveMade"};
  GameEvent badMoveMade{"badMoveMade"};
  GameEvent onSwapComplete{"onSwapComplete"};
  GameEvent tileCellFull{"tileCellFull"};
  GameEvent nonScoreMatchMade{"nonScoreMatchMade"};
  GameEvent scoreMatchMade{"scoreMatchMade"};
};

}  // namespace wm
