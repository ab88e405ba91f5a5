// The sound toggle: the stored setting, muting every audio source (also on
// inactive objects) and the button's sprites.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "menus/audio_button.h"
#include "menus/menu_widgets.h"
#include "platform/audio_service.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/ui.h"

namespace wm {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The two sources cover both places one can sit: the music on an active object, the effect below
// an inactive one. Building the button is left to Start(), so that a test can first fill the
// store, preset the mute flags or swap the audio service. Until then `button` is null, and
// Press(), Face() and PressedFace() must not be called.
class AudioToggle : public ::testing::Test {
 protected:
  void SetUp() override {
    music = &engine.CreateObject("Music").Add<AudioSource>();
    music->isMusic = true;
    SceneObject& hidden = engine.CreateObject("HiddenDialog");
    hidden.SetActive(false);
    effect = &engine.CreateObject("Effect", &hidden).Add<AudioSource>();
  }
  // Builds the button; it applies the setting on its first frame.
  void Start() {
    button = &BuildAudioButton(engine.sceneRoot());
    engine.Step(kDt);
  }
  void Press() {
    button->object().Get<Button>()->Click();
  }
  const Sprite* Face() const { return button->object().Get<Image>()->sprite; }
  const Sprite* PressedFace() const { return button->object().Get<Button>()->spriteStates.pressed; }
  // Both sources must agree with `muted`. With one muted and the other not, AllMuted(true) and
  // AllMuted(false) are both false, so neither is the negation of the other.
  bool AllMuted(bool muted) const { return music->mute == muted && effect->mute == muted; }
  // The fallback of -1 differs from the 0 and 1 that a press writes, so a press that stored
  // nothing cannot pass for one that did.
  int Stored() { return engine.prefs().GetInt(AudioButton::AUDIO_STATE, -1); }

  Engine engine;
  AudioSource* music = nullptr;
  AudioSource* effect = nullptr;
  AudioButton* button = nullptr;
};

TEST_F(AudioToggle, AFreshInstallStartsWithSoundOn) {
  // Muted beforehand, so the check below passes only if the button's first frame clears both
  // flags.
  music->mute = effect->mute = true;
  Start();
  EXPECT_TRUE(AllMuted(false));
  EXPECT_EQ(Face(), button->onUp);
  EXPECT_EQ(PressedFace(), button->onDown);
  EXPECT_FALSE(engine.prefs().HasKey("GAME_AUDIO")) << "starting writes nothing";
}

TEST_F(AudioToggle, PressingWritesZeroThenOneAndMutesEverySource) {
  Start();
  Press();
  EXPECT_EQ(Stored(), 0);
  EXPECT_TRUE(AllMuted(true)) << "the source on the inactive object too";
  EXPECT_EQ(Face(), button->offUp);
  EXPECT_EQ(PressedFace(), button->offDown);
  const Button::SpriteStates& states = button->object().Get<Button>()->spriteStates;
  EXPECT_EQ(states.highlighted, nullptr);
  EXPECT_EQ(states.selected, nullptr);
  EXPECT_EQ(states.disabled, nullptr);

  Press();
  EXPECT_EQ(Stored(), AudioButton::AUDIO_ON);
  EXPECT_TRUE(AllMuted(false));
  EXPECT_EQ(Face(), button->onUp);
}

TEST_F(AudioToggle, StoredValuesOtherThanOneReadAsOff) {
  struct Case {
    int stored;
    bool on;
    int afterPress;
  };
  // A press stores the opposite of how the value reads, not of the number itself: 2 reads as off,
  // so the sources start muted, and the press stores 1 and unmutes them.
  for (const Case c : {Case{1, true, 0}, Case{0, false, 1}, Case{2, false, 1}, Case{-1, false, 1}}) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    // The key is spelled out here while Stored() reads it through AUDIO_STATE; if the two
    // differed, Stored() would not see the expected value after the press.
    engine.prefs().SetInt("GAME_AUDIO", c.stored);
    Start();
    EXPECT_TRUE(AllMuted(!c.on));
    EXPECT_EQ(Face(), c.on ? button->onUp : button->offUp);
    Press();
    EXPECT_EQ(Stored(), c.afterPress);
    EXPECT_TRUE(AllMuted(c.afterPress == 0));
    // Clears this case's button away before the next one builds its own. `button` is not to be
    // used again until Start() reassigns it; the two sources stay for the next case.
    engine.DestroyImmediate(*button->object().parent());
  }
}

TEST_F(AudioToggle, MutingReachesTheMusicThatIsPlaying) {
  SilentAudio* audio = nullptr;
  {
    auto owned = std::make_unique<SilentAudio>();
    // The raw pointer has to be taken before the move, which leaves `owned` empty and hands the
    // service to the engine.
    audio = owned.get();
    engine.SetAudio(std::move(owned));
  }
  music->clip = "music_menu";
  music->Play();
  Start();
  Press();
  EXPECT_TRUE(audio->musicMuted);
  Press();
  EXPECT_FALSE(audio->musicMuted);
}

TEST_F(AudioToggle, TheStoreCanBeReadByScenesBeforeAnyButtonStarts) {
  EXPECT_TRUE(AudioButton::IsOnInStore(engine.prefs()));
  engine.prefs().SetInt("GAME_AUDIO", 0);
  EXPECT_FALSE(AudioButton::IsOnInStore(engine.prefs()));
}

TEST_F(AudioToggle, SoundOffSilencesTheServiceSoClicksAndSourcesMadeLaterAreSilentToo) {
  auto owned = std::make_unique<SilentAudio>();
  SilentAudio* audio = owned.get();
  engine.SetAudio(std::move(owned));
  Start();
  Press();
  EXPECT_TRUE(audio->muted());
  const int heard = audio->effects["button"];  // the toggle's own click, made while sound was on
  // A plain button rather than the toggle, so this click leaves the setting off.
  engine.CreateObject("Other").Add<Button>().Click();
  EXPECT_EQ(audio->effects["button"], heard) << "clicks are silent with sound off";
  AudioSource& later = engine.CreateObject("Later").Add<AudioSource>();
  EXPECT_TRUE(later.mute) << "a source made after the toggle takes the setting";
  // A service that takes over (the window's real one) keeps the setting.
  engine.SetAudio(std::make_unique<SilentAudio>());
  // `audio` still refers to the replaced service, so from here on the checks ask the engine for
  // its current one.
  EXPECT_TRUE(engine.audio().muted());
  Press();
  EXPECT_FALSE(engine.audio().muted());
}

TEST_F(AudioToggle, ScenesApplyTheStoredSettingBeforeTheirSourcesExist) {
  engine.prefs().SetInt("GAME_AUDIO", 0);
  // No button is built in this test: the static call alone must reach the service, the two sources
  // from SetUp() and the one created afterwards.
  AudioButton::ApplyStoredSetting(engine);
  EXPECT_TRUE(engine.audio().muted());
  EXPECT_TRUE(AllMuted(true));
  EXPECT_TRUE(engine.CreateObject("Made").Add<AudioSource>().mute);
  engine.prefs().SetInt("GAME_AUDIO", 1);
  AudioButton::ApplyStoredSetting(engine);
  EXPECT_FALSE(engine.audio().muted());
  EXPECT_TRUE(AllMuted(false));
}

}  // namespace
}  // namespace wm
