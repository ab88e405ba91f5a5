#pragma once
// Names the patient and rates the level's difficulty when the level opens.
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace wm {

class Text;

class PatientNameController : public Component {
 public:
  WM_COMPONENT(PatientNameController)
  Text* patientName = nullptr;  // "Patient {0}", counted from 1
  Text* difficulty = nullptr;   // word and colour by the number of sicknesses

  struct Difficulty {
    std::string word;  // English, as in the catalogue; shown through Tr
    Color colour;
  };
  static Difficulty DifficultyFor(int numSicknesses);

 protected:
  void OnFirstFrame() override;
};

}  // namespace wm
