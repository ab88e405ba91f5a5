#pragma once
// Where a matched tile may fly: a counter of the play screen that takes
// tiles of the kind it wants and counts each on arrival. The rules own the
// counters (rules/target_controller.h); the board knows them only through
// this, and finds them with Engine::FindAll<TileGoal>().
#include <typeinfo>

#include "platform/component.h"

namespace wm {

class Image;
class TileController;

class TileGoal : public Component {
 public:
  /// Whether this goal takes the tile now.
  virtual bool Matches(TileController* tile) = 0;
  /// A tile it took has arrived.
  virtual void Scored() = 0;
  /// The picture tiles fly to: they become children of its object on the
  /// way. Null when there is none, and then no tile can be sent.
  virtual Image* Destination() const = 0;

  const std::type_info* FoundAlsoAs() const final { return &typeid(TileGoal); }
};

}  // namespace wm
