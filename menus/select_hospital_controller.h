#pragma once
// The hospital list: one button per hospital, rebuilt from the authored list
// and the stored stars every time the panel becomes active. The hospital at
// list index i unlocks once the stars earned over the whole list reach 100 x i.
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace wm {

class SelectPatientController;
struct Hospital;
struct Prefab;

class SelectHospitalController : public Component {
 public:
  WM_COMPONENT(SelectHospitalController)
  /// Stars each further list index needs to unlock.
  static constexpr int32_t kStarsPerHospital = 100;

  const Prefab* selectHospitalButtonPrefab = nullptr;  // root carries a HospitalButton; none: use the children as built
  SelectPatientController* selectPatientController = nullptr;  // handed to every button
  std::vector<const Hospital*> hospitals;  // display order; null entries keep their index but are skipped

 protected:
  void OnActivate() override;
};

}  // namespace wm
