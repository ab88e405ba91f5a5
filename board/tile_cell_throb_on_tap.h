#pragma once
// Every press on a cell makes the cell's tile throb once, whatever the swap
// input then decides.
#include "platform/component.h"

namespace wm {

class TileCellController;

class TileCellThrobOnTap : public Component {
 public:
  WM_COMPONENT(TileCellThrobOnTap)
  /// The pointer was pressed on this cell (wired from the cell's TileCellUI).
  void Tapped();

  std::span<const Operation> Operations() const override;

 protected:
  void OnFirstFrame() override;

 private:
  TileCellController* tileCell = nullptr;
};

}  // namespace wm
