#pragma once
// What the star-writer child of the crash tests stores, step by step.
//
// The child (tests/programs/star_writer.cpp) and the crash test compute the
// same plan from the same few numbers, so the child only has to say how far
// it got: after each SetPatientStars call returns it writes the step number
// on a line. The test then knows exactly which record each step stored.
//
// Hospital 0 is shared by every writer; hospital 1 + w belongs to writer w
// alone. Names carry spaces, underscores and non-ASCII letters on purpose:
// the star-record key is hospitalName + "_" + the patient's name, and the
// plan's keys must not run into each other.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/content_model.h"

namespace wm::test {

constexpr int kSharedPatients = 6;
constexpr int kOwnPatients = 24;

/// One step of a writer: SetPatientStars(hospital, patient, stars).
struct StarWrite {
  int hospital = 0;
  int patient = 0;
  int32_t stars = 0;
};

inline uint64_t SplitMix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

/// Step `step` of writer `writer` in a run that numbers its stars from `base`.
/// Stars rise with the step (odd for writer 1, even for writer 0, so two
/// writers never store the same number), except that one step in eight
/// replays a patient with 1 to 3 stars, which must never lower a record.
inline StarWrite PlanStep(uint64_t seed, int writer, int32_t base, int64_t step) {
  const uint64_t r = SplitMix(seed ^ SplitMix(static_cast<uint64_t>(writer) + 1) ^ SplitMix(~static_cast<uint64_t>(step)));
  StarWrite w;
  const bool shared = r % 4 == 0;
  w.hospital = shared ? 0 : 1 + writer;
  w.patient = static_cast<int>((r >> 8) % (shared ? kSharedPatients : kOwnPatients));
  w.stars = (r >> 20) % 8 == 0 ? static_cast<int32_t>(1 + (r >> 24) % 3)
                               : static_cast<int32_t>(2 * (base + step) + writer);
  return w;
}

/// The hospitals and patients of the plan, bound to one store.
class StarCatalog {
 public:
  explicit StarCatalog(int writers) {
    hospitals_.resize(static_cast<size_t>(1 + writers));
    for (size_t h = 0; h < hospitals_.size(); ++h) {
      Hospital& hospital = hospitals_[h];
      hospital.name = "crash_hospital_" + std::to_string(h);
      hospital.hospitalName = h == 0 ? "Shared Ward" : "Sankt G\xc3\xb6ran " + std::to_string(h);
      const int count = h == 0 ? kSharedPatients : kOwnPatients;
      for (int p = 0; p < count; ++p) {
        auto patient = std::make_unique<Patient>();
        patient->name = "patient_" + std::to_string(p);
        hospital.patients.push_back(patient.get());
        patients_.push_back(std::move(patient));
      }
    }
  }

  void Bind(Preferences* store) {
    for (Hospital& h : hospitals_) h.store = store;
  }
  int hospitals() const { return static_cast<int>(hospitals_.size()); }
  const Hospital& hospital(int h) const { return hospitals_[static_cast<size_t>(h)]; }
  const Patient* patient(int h, int p) const { return hospital(h).patients[static_cast<size_t>(p)]; }

 private:
  std::vector<Hospital> hospitals_;
  std::vector<std::unique_ptr<Patient>> patients_;
};

}  // namespace wm::test
