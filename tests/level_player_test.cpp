// The built-in player never spins: whatever the store says, and however it
// changes under the player, `--autoplay --levels N` plays N levels and ends.
// Every run is bounded in frames, so a player that spins fails the test
// instead of hanging it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "content/content.h"
#include "menus/hospital_button.h"
#include "menus/patient_button.h"
#include "platform/button.h"
#include "platform/preferences.h"
#include "tests/support/temp_files.h"

namespace wm {
namespace {

constexpr long kFramesPerLevel = 60 * 60 * 3;  // three minutes of play: more than any level here takes

class BuiltInPlayer : public ::testing::Test {
 protected:
  Options Autoplay(int levels) const {
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = levels;
    o.prefsPath = store_;
    return o;
  }
  /// Gives stars to the patients of the store through a connection of its
  /// own, as another copy of the game would.
  void Write(const std::function<int(size_t hospital, size_t patient)>& stars) const {
    const std::unique_ptr<Preferences> other = OpenSqlitePreferences(store_);
    const std::unique_ptr<Content> content = LoadContent(std::string(WM_SOURCE_ASSETS) + "/content");
    content->BindStore(*other);
    const auto& hospitals = content->hospitalList;
    for (size_t h = 0; h < hospitals.size(); ++h)
      for (size_t p = 0; p < hospitals[h]->patients.size(); ++p)
        if (int n = stars(h, p); n > 0) hospitals[h]->SetPatientStars(hospitals[h]->patients[p], n);
  }
  /// Runs until the player is done or the bound is reached; frames run.
  static long Run(Session& s, long bound, const std::function<void(long frame)>& each = {}) {
    long f = 0;
    for (; f < bound && !s.done(); ++f) {
      if (each) each(f);
      s.Frame(kFixedStep);
    }
    return f;
  }
  static void ExpectLevelsPlayed(const Session& s, size_t n) {
    ASSERT_TRUE(s.done()) << "the player did not end within its bound";
    ASSERT_EQ(s.levels().size(), n);
    const auto& hospitals = s.content().hospitalList;
    for (const LevelRecord& r : s.levels()) {
      EXPECT_TRUE(r.outcome == "Won" || r.outcome == "Loss") << r.outcome;
      ASSERT_GE(r.hospital, 0);
      ASSERT_LT(static_cast<size_t>(r.hospital), hospitals.size());
      EXPECT_GE(r.patient, 0);
      EXPECT_LT(static_cast<size_t>(r.patient), hospitals[static_cast<size_t>(r.hospital)]->patients.size());
    }
  }

  test::TempDir dir_{"wm-player"};
  std::string store_ = dir_.File("progress.db");
};

TEST_F(BuiltInPlayer, OnAStoreWhereEveryPatientHasThreeStarsItReplaysCuredPatientsAndEnds) {
  Write([](size_t, size_t) { return 3; });
  Session s(Autoplay(3), WM_SOURCE_ASSETS);
  Run(s, 3 * kFramesPerLevel);
  ExpectLevelsPlayed(s, 3);
}

TEST_F(BuiltInPlayer, WithTheOpenHospitalPlayedThroughAndTheNextStillLockedItPlaysForBetterStars) {
  // One star each in the first hospital is too few to open the second, whose
  // patients are all unplayed: only the first hospital can be played.
  Write([](size_t h, size_t) { return h == 0 ? 1 : 0; });
  Session s(Autoplay(2), WM_SOURCE_ASSETS);
  Run(s, 2 * kFramesPerLevel);
  ExpectLevelsPlayed(s, 2);
  for (const LevelRecord& r : s.levels()) EXPECT_EQ(r.hospital, 0);
}

TEST_F(BuiltInPlayer, StartedOnTheLastPatientOfAHospitalItGoesOnAfterTheLevel) {
  // Won or lost, the last patient has no next one to go on to.
  Write([](size_t, size_t) { return 3; });
  Options o = Autoplay(2);
  o.hospital = 0;
  o.patient = static_cast<int>(LoadContent(std::string(WM_SOURCE_ASSETS) + "/content")->hospitalList[0]->patients.size()) - 1;
  Session s(o, WM_SOURCE_ASSETS);
  Run(s, 2 * kFramesPerLevel);
  ExpectLevelsPlayed(s, 2);
}

TEST_F(BuiltInPlayer, AStoreChangedUnderThePatientListDoesNotStopIt) {
  // Another copy of the game earns stars while the patient list shows: the
  // store now opens the fourth patient, which the list still shows locked.
  Session s(Autoplay(2), WM_SOURCE_ASSETS);
  bool written = false;
  Run(s, 2 * kFramesPerLevel, [&](long) {
    if (written) return;
    for (PatientButton* pb : s.engine().FindAll<PatientButton>()) {
      const Button* b = pb->object().Get<Button>();
      if (pb->patientIdx != 3 || !pb->patient || !b || b->interactable || !pb->object().activeInHierarchy()) continue;
      Write([](size_t h, size_t p) { return h == 0 && p < 3 ? 1 : 0; });
      written = true;
      return;
    }
  });
  ASSERT_TRUE(written) << "the player never reached the patient list";
  ExpectLevelsPlayed(s, 2);
  // It played what the list offered, and the list made afresh opens the new one.
  EXPECT_LT(s.levels()[0].patient, 3);
  EXPECT_EQ(s.levels()[1].patient, 3);
}

TEST_F(BuiltInPlayer, AStoreFilledUnderTheHospitalListDoesNotStopIt) {
  // Everything is played to three stars by another copy while this one looks
  // at the hospital list that still shows the start of the game.
  Session s(Autoplay(2), WM_SOURCE_ASSETS);
  bool written = false;
  Run(s, 2 * kFramesPerLevel, [&](long frame) {
    if (written || frame < 60) return;
    for (HospitalButton* b : s.engine().FindAll<HospitalButton>()) {
      if (!b->hospital || !b->object().activeInHierarchy()) continue;
      Write([](size_t, size_t) { return 3; });
      written = true;
      return;
    }
  });
  ASSERT_TRUE(written) << "the player never reached the hospital list";
  ExpectLevelsPlayed(s, 2);
}

}  // namespace
}  // namespace wm
