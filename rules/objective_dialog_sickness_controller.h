#pragma once
// One row of the objective dialog: the sickness whose place in the cure
// order matches the row's place from the bottom, with three of its pills.
// Rows beyond the patient's sicknesses hide themselves.
#include "platform/component.h"

namespace wm {

class Image;
class Text;

class ObjectiveDialogSicknessController : public Component {
 public:
  WM_COMPONENT(ObjectiveDialogSicknessController)
  Text* sicknessName = nullptr;
  Image* pill1 = nullptr;
  Image* pill2 = nullptr;
  Image* pill3 = nullptr;

 protected:
  void OnFirstFrame() override;

 private:
  static int SortByY(const ObjectiveDialogSicknessController* p1, const ObjectiveDialogSicknessController* p2);
};

}  // namespace wm
