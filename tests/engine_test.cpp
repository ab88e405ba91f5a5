// The engine layer's contract: lifecycle order, destruction, survival across
// scene loads, frame tasks, handler lists and animation controllers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/animator.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/particle_emitter.h"
#include "platform/prefab.h"
#include "platform/scene_object_event.h"
#include "platform/ui.h"

namespace wm {
namespace {

// The frame step for tests where the count and order of frames matter; tests that measure time
// pass their own steps, such as 0.1f or 0.25f.
constexpr float kDt = 1.0f / 60.0f;

/// Appends "<tag>:<hook>" to a shared log at every lifecycle point.
class Recorder : public Component {
 public:
  WM_COMPONENT(Recorder)
  Recorder(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  // Optional callbacks that let a test act from inside a hook. They run after the hook's own entry
  // is logged, so whatever they cause appears behind it in the log.
  std::function<void(Recorder&)> onFirstFrame, onFrame;
  void Ping() { Note("Ping"); }
  // A null argument is logged as "none", so a test can tell that the call was made without an
  // object.
  void Take(SceneObject* o) { Note(std::string("Take:") + (o ? o->name() : "none")); }
  // The operations that handler lists and animation events can name as text. The array is static
  // because the returned span refers to it without owning it.
  std::span<const Operation> Operations() const override {
    static const Operation ops[] = {WM_OP(Recorder, Ping), WM_OP_OBJ(Recorder, Take)};
    return ops;
  }

 protected:
  void OnCreate() override { Note("Create"); }
  void OnActivate() override { Note("Activate"); }
  void OnFirstFrame() override {
    Note("FirstFrame");
    if (onFirstFrame) onFirstFrame(*this);
  }
  void OnFrame() override {
    Note("Frame");
    if (onFrame) onFrame(*this);
  }
  void OnLateFrame() override { Note("Late"); }
  void OnDeactivate() override { Note("Deactivate"); }
  void OnDestroyed() override { Note("Destroyed"); }

 private:
  void Note(const std::string& hook) { log_->push_back(tag_ + ":" + hook); }
  // Borrowed, not owned. Recorders on different objects write to the same vector, so its order is
  // the order of hooks across the whole scene.
  std::vector<std::string>* log_;
  std::string tag_;
};

// Create and Activate run while the scene is being built, one component at a time: a is active
// before b exists. A step instead goes phase by phase, with both first frames before either Frame
// and both Frames before either Late.
TEST(EngineLifecycle, HooksRunInTheWrittenOrder) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    en.CreateObject("a", &root).Add<Recorder>(&log, "a");
    en.CreateObject("b", &root).Add<Recorder>(&log, "b");
  });
  e.LoadScene("S");
  EXPECT_EQ(log, (std::vector<std::string>{"a:Create", "a:Activate", "b:Create", "b:Activate"}));
  log.clear();
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:FirstFrame", "b:FirstFrame", "a:Frame", "b:Frame", "a:Late", "b:Late"}));
}

// A component created from a Frame step gets Create and Activate at once but misses that frame's
// Late as well as its Frame, since its first frame has not run. It starts at the head of the next
// step, and the spawner's own first frame does not repeat.
TEST(EngineLifecycle, ComponentMadeDuringFrameStartsNextFrameBeforeItsFirstStep) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  SceneObject* root = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& r) {
    root = &r;
    auto& spawner = en.CreateObject("spawner", &r).Add<Recorder>(&log, "s");
    spawner.onFrame = [&](Recorder& self) {
      // The counter already reads 1 inside the first step, so one object is made; without this
      // check every frame would add another.
      if (self.engine().frameCount() == 1) self.engine().CreateObject("late", root).Add<Recorder>(&log, "n");
    };
  });
  e.LoadScene("S");
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"s:Create", "s:Activate", "s:FirstFrame", "s:Frame", "n:Create",
                                           "n:Activate", "s:Late"}));
  log.clear();
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"n:FirstFrame", "s:Frame", "n:Frame", "s:Late", "n:Late"}));
}

// The counterpart to creation from a Frame step: while first frames are still being handed out, a
// new component joins the same pass. It then takes a full part in the frame, Frame and Late
// included.
TEST(EngineLifecycle, FirstFrameStepsStartComponentsTheyCreateInTheSameFrame) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  e.RegisterScene("S", [&](Engine& en, SceneObject& r) {
    auto& a = en.CreateObject("a", &r).Add<Recorder>(&log, "a");
    a.onFirstFrame = [&](Recorder& self) { self.engine().CreateObject("t", &self.object()).Add<Recorder>(&log, "t"); };
  });
  e.LoadScene("S");
  log.clear();
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:FirstFrame", "t:Create", "t:Activate", "t:FirstFrame", "a:Frame",
                                           "t:Frame", "a:Late", "t:Late"}));
}

// Disabling before the first step postpones the first frame rather than losing it. Enabling again
// gives a second Activate but no second Create, and FirstFrame then runs in the next step, ahead
// of Frame.
TEST(EngineLifecycle, DisabledComponentWaitsForItsFirstFrameAndDeactivationFollowsEnable) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  Recorder* r = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) { r = &en.CreateObject("a", &root).Add<Recorder>(&log, "a"); });
  e.LoadScene("S");
  r->SetEnabled(false);
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Create", "a:Activate", "a:Deactivate"}));
  log.clear();
  r->SetEnabled(true);
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Activate", "a:FirstFrame", "a:Frame", "a:Late"}));
  log.clear();
  // Switching off the object reaches its component through the same Deactivate hook as switching
  // off the component itself.
  r->object().SetActive(false);
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Deactivate"}));
}

/// The entries of a log for one hook (":FirstFrame", ":Frame"), in the order they ran.
std::vector<std::string> Hooks(const std::vector<std::string>& log, const std::string& hook) {
  std::vector<std::string> out;
  // Matches the end of the entry, colon included, so ":Frame" accepts "a:Frame" but not
  // "a:FirstFrame". The size test comes first because the subtraction is unsigned and would wrap
  // on an entry shorter than the hook.
  for (const std::string& entry : log)
    if (entry.size() > hook.size() && entry.compare(entry.size() - hook.size(), hook.size(), hook) == 0)
      out.push_back(entry);
  return out;
}

TEST(EngineLifecycle, ComponentsThatWaitedInactiveStartInCreationOrderWhenActivated) {
  // Inactive components wait for their first frame out of the frame's way;
  // activated again, they start exactly where they would have in creation
  // order: after the one that activated them when they come later, in the
  // next pass of the same frame when they come earlier.
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  std::map<std::string, Recorder*> r;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    // This list fixes the creation order that the expectations below rely on; the map's
    // alphabetical order plays no part.
    for (const char* tag : {"anchor", "p0", "p1", "r", "x", "p3"})
      r[tag] = &en.CreateObject(tag, &root).Add<Recorder>(&log, tag);
  });
  e.LoadScene("S");
  // Both ways of being inactive are covered: these three through their objects, r and x through
  // the component's own switch.
  for (const char* tag : {"p0", "p1", "p3"}) r[tag]->object().SetActive(false);
  r["r"]->SetEnabled(false);
  r["x"]->SetEnabled(false);
  e.Step(kDt);
  EXPECT_EQ(Hooks(log, ":FirstFrame"), (std::vector<std::string>{"anchor:FirstFrame"}));
  // r comes back and goes again before the next frame; x comes back.
  r["r"]->SetEnabled(true);
  // Going on and off between frames must neither start r nor leave a second waiting entry: r's
  // first frame appears just once below.
  r["r"]->SetEnabled(false);
  r["x"]->SetEnabled(true);
  // Runs in the middle of the first-frame pass, at x's place. Of the four it wakes, p3 alone was
  // created after x and can still start in this pass; p0, p1 and r have to wait for the next one.
  r["x"]->onFirstFrame = [&](Recorder&) {
    r["p0"]->object().SetActive(true);
    r["p1"]->object().SetActive(true);
    r["r"]->SetEnabled(true);
    r["p3"]->object().SetActive(true);
  };
  log.clear();
  e.Step(kDt);
  // The wake-up order was p0, p1, r, p3, yet p3 comes second here: the place in creation order
  // decides, not the moment of activation.
  EXPECT_EQ(Hooks(log, ":FirstFrame"), (std::vector<std::string>{"x:FirstFrame", "p3:FirstFrame", "p0:FirstFrame",
                                                        "p1:FirstFrame", "r:FirstFrame"}));
  log.clear();
  e.Step(kDt);
  EXPECT_TRUE(Hooks(log, ":FirstFrame").empty());
  // Deactivated and destroyed while waiting: never started, nothing left behind.
  auto& late = e.CreateObject("late", &e.sceneRoot());
  late.Add<Recorder>(&log, "late");
  late.SetActive(false);
  e.Step(kDt);
  e.Destroy(late);
  // Gives the destroy request a frame end to take effect at; the step after the clear then shows
  // that nothing of the object still waits.
  e.Step(kDt);
  log.clear();
  e.Step(kDt);
  EXPECT_TRUE(Hooks(log, ":FirstFrame").empty());
}

TEST(EngineLifecycle, StepsOfComponentsSwitchedBackOnRunWhereTheirPlaceInCreationOrderSays) {
  // Switched off for a frame, components leave the frame's loops; switched
  // on again inside a loop, they take part in it exactly when their place in
  // creation order is still ahead, as if they had never left.
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  std::map<std::string, Recorder*> r;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    for (const char* tag : {"a", "p0", "p1", "r", "x", "p3"})
      r[tag] = &en.CreateObject(tag, &root).Add<Recorder>(&log, tag);
  });
  e.LoadScene("S");
  // Gets the first frames out of the way, so the rest of the test is about Frame and Late alone.
  e.Step(kDt);
  for (const char* tag : {"p0", "p1", "p3"}) r[tag]->object().SetActive(false);
  r["r"]->SetEnabled(false);
  // A whole frame without them, so that they have really left the loops before being switched back
  // on.
  e.Step(kDt);
  r["r"]->SetEnabled(true);
  r["r"]->SetEnabled(false);
  // Limits the wake-up to one frame, so the step after it shows the settled order.
  bool once = true;
  r["x"]->onFrame = [&](Recorder&) {
    if (!once) return;
    once = false;
    for (const char* tag : {"p0", "p1", "p3"}) r[tag]->object().SetActive(true);
    r["r"]->SetEnabled(true);
  };
  log.clear();
  e.Step(kDt);
  // When x switches them on, the Frame loop has passed the places of p0, p1 and r, so they miss
  // this Frame, while p3 is still ahead and gets it. The Late loop has not begun, so all six take
  // part in it.
  EXPECT_EQ(Hooks(log, ":Frame"), (std::vector<std::string>{"a:Frame", "x:Frame", "p3:Frame"}));
  EXPECT_EQ(Hooks(log, ":Late"),
            (std::vector<std::string>{"a:Late", "p0:Late", "p1:Late", "r:Late", "x:Late", "p3:Late"}));
  log.clear();
  e.Step(kDt);
  EXPECT_EQ(Hooks(log, ":Frame"),
            (std::vector<std::string>{"a:Frame", "p0:Frame", "p1:Frame", "r:Frame", "x:Frame", "p3:Frame"}));
}

// The victim is created before the killer, so its Frame has already run when the request is made.
// Its Late is what shows that it lives on until the end of the frame.
TEST(EngineDestruction, DestroyTakesEffectAtTheEndOfTheFrame) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  SceneObject* victim = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    victim = &en.CreateObject("victim", &root);
    victim->Add<Recorder>(&log, "v");
    auto& killer = en.CreateObject("killer", &root).Add<Recorder>(&log, "k");
    killer.onFrame = [&](Recorder& self) {
      // The request waits for the second frame, so Create, Activate and FirstFrame entries are
      // cleared away before the order is checked.
      if (self.engine().frameCount() == 2) self.engine().Destroy(*victim);
    };
  });
  e.LoadScene("S");
  e.Step(kDt);
  log.clear();
  e.Step(kDt);
  // The victim still runs its late step in the frame of the request, then goes.
  EXPECT_EQ(log, (std::vector<std::string>{"v:Frame", "k:Frame", "v:Late", "k:Late", "v:Deactivate", "v:Destroyed"}));
  // The killer is the one child left, and searches agree with the hierarchy.
  EXPECT_EQ(e.sceneRoot().childCount(), 1u);
  EXPECT_EQ(e.FindAll<Recorder>().size(), 1u);
}

// No step is needed here, unlike with Destroy. The whole branch is deactivated first, parent
// before child, and then destroyed in the same order, so a child's Deactivate still runs before
// its parent's Destroyed.
TEST(EngineDestruction, DestroyImmediateRemovesAtOnceAndSearchesNoLongerSeeIt) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  SceneObject* a = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    a = &en.CreateObject("a", &root);
    a->Add<Recorder>(&log, "a");
    en.CreateObject("child", a).Add<Recorder>(&log, "c");
  });
  e.LoadScene("S");
  log.clear();
  e.DestroyImmediate(*a);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Deactivate", "c:Deactivate", "a:Destroyed", "c:Destroyed"}));
  EXPECT_EQ(e.sceneRoot().childCount(), 0u);
  EXPECT_TRUE(e.FindAll<Recorder>().empty());
  e.Step(kDt);  // nothing left to run
}

// Called between frames, a load happens at once. The old scene is torn down before the new one is
// built, and the survivor logs nothing at all: it is neither deactivated nor activated again by
// the change.
TEST(EngineScenes, SingleSceneLoadKeepsOnlySurvivors) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  e.RegisterScene("A", [&](Engine& en, SceneObject& root) {
    auto& keep = en.CreateObject("keep", &root);
    keep.Add<Recorder>(&log, "keep");
    // Puts the object under the persistent root, where it is found after the load.
    en.DontDestroyOnLoad(keep);
    en.CreateObject("gone", &root).Add<Recorder>(&log, "gone");
  });
  e.RegisterScene("B", [&](Engine& en, SceneObject& root) { en.CreateObject("new", &root).Add<Recorder>(&log, "new"); });
  e.LoadScene("A");
  e.Step(kDt);
  log.clear();
  e.LoadScene("B");
  EXPECT_EQ(e.activeSceneName(), "B");
  EXPECT_EQ(log, (std::vector<std::string>{"gone:Deactivate", "gone:Destroyed", "new:Create", "new:Activate"}));
  ASSERT_EQ(e.persistentRoot().childCount(), 1u);
  EXPECT_EQ(e.persistentRoot().child(0)->name(), "keep");
  EXPECT_EQ(e.FindAll<Recorder>().size(), 2u);
  EXPECT_EQ(e.FindAll<Recorder>().front()->object().name(), "keep");  // survivors first, oldest first
}

// An interface a lower floor searches for, and two kinds that offer it.
class Goal : public Component {
 public:
  // Names the interface itself, not the object's own type as typeid(*this) would, so both kinds
  // are filed under one search key. It is final so that a kind cannot change the key.
  const std::type_info* FoundAlsoAs() const final { return &typeid(Goal); }
};
class RedGoal final : public Goal {
 public:
  WM_COMPONENT(RedGoal)
};
class BlueGoal final : public Goal {
 public:
  WM_COMPONENT(BlueGoal)
};

// The two kinds are created alternately, a, b, c, so a search that went through one kind after the
// other would return a, c, b and fail.
TEST(EngineSearches, AComponentIsFoundAlsoAsTheInterfaceItOffers) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  RedGoal& a = e.CreateObject("a").Add<RedGoal>();
  e.CreateObject("r").Add<Recorder>(&log, "r");
  BlueGoal& b = e.CreateObject("b").Add<BlueGoal>();
  RedGoal& c = e.CreateObject("c").Add<RedGoal>();
  SceneObject& hidden = e.CreateObject("hidden");
  hidden.Add<BlueGoal>();
  hidden.SetActive(false);
  EXPECT_EQ(e.FindAll<Goal>(), (std::vector<Goal*>{&a, &b, &c})) << "creation order across kinds, active only";
  EXPECT_EQ(e.Find<Goal>(), &a);
  EXPECT_EQ(e.FindAll<RedGoal>(), (std::vector<RedGoal*>{&a, &c})) << "its own type still finds it";
  // The three active goals plus the hidden one.
  EXPECT_EQ(e.FindAllIncludingInactive<Goal>().size(), 4u);
  // A destroyed component has to leave the interface's list too, not just the list of its own
  // type.
  e.Destroy(b.object());
  e.Step(kDt);
  EXPECT_EQ(e.FindAll<Goal>(), (std::vector<Goal*>{&a, &c}));
  EXPECT_TRUE(e.FindAll<Component>().empty()) << "nothing is found as the base of every component";
}

// A load asked for from a Frame step waits: a still gets its Late, then the old scene goes and B
// is built within the same step. B's components have been activated by then, but their first frame
// belongs to the next step.
TEST(EngineScenes, LoadRequestedInsideAFrameHappensAtItsEnd) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  e.RegisterScene("A", [&](Engine& en, SceneObject& root) {
    auto& r = en.CreateObject("a", &root).Add<Recorder>(&log, "a");
    r.onFrame = [](Recorder& self) { self.engine().LoadScene("B"); };
  });
  e.RegisterScene("B", [&](Engine& en, SceneObject& root) { en.CreateObject("b", &root).Add<Recorder>(&log, "b"); });
  e.LoadScene("A");
  log.clear();
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:FirstFrame", "a:Frame", "a:Late", "a:Deactivate", "a:Destroyed",
                                           "b:Create", "b:Activate"}));
  EXPECT_EQ(e.activeSceneName(), "B");
  // An unknown scene name is refused by the call itself.
  EXPECT_THROW(e.LoadScene("Nowhere"), std::runtime_error);
}

TEST(EngineTemplates, CopiesAreNamedWithSuffixAndCreatedBeforeInstantiateReturns) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  // A template is a name and a build function. The function receives the copy's root object and
  // hangs further parts below it through that object's engine.
  Prefab prefab{"Tile", [&](SceneObject& root) {
                  root.Add<Recorder>(&log, "root");
                  root.engine().CreateObject("Image", &root).Add<Recorder>(&log, "img");
                }};
  e.RegisterScene("S", [](Engine&, SceneObject&) {});
  e.LoadScene("S");
  SceneObject& parent = e.CreateObject("parent");
  e.CreateObject("first", &parent);
  SceneObject& copy = e.Instantiate(prefab, parent);
  EXPECT_EQ(copy.name(), "Tile(Clone)");
  // The object "first" already holds index 0, so the copy was appended after it.
  EXPECT_EQ(copy.siblingIndex(), 1);
  // No step has run: the hooks of the root and of its image were all called inside Instantiate.
  EXPECT_EQ(log, (std::vector<std::string>{"root:Create", "root:Activate", "img:Create", "img:Activate"}));
}

TEST(EngineHierarchy, ReparentingKeepsWorldPositionAndSiblingIndexCanBeSet) {
  Engine e;
  e.RegisterScene("S", [](Engine&, SceneObject&) {});
  e.LoadScene("S");
  SceneObject& a = e.CreateObject("a");
  a.localPosition = {100, 50, 0};
  a.localScale = {2, 2, 1};
  SceneObject& b = e.CreateObject("b");
  b.localPosition = {-30, 10, 0};
  SceneObject& t = e.CreateObject("t", &a);
  t.localPosition = {5, 5, 0};
  // The parent's scale applies to the child's position: 100 + 2 * 5 = 110 and 50 + 2 * 5 = 60.
  EXPECT_EQ(t.worldPosition(), (Vec3{110, 60, 0}));
  t.SetParent(&b);
  EXPECT_EQ(t.worldPosition(), (Vec3{110, 60, 0}));
  // The local position is worked out again from the new parent, which sits at (-30, 10) with scale
  // 1: 110 + 30 = 140 and 60 - 10 = 50. The local scale becomes 2 because b no longer supplies the
  // doubling that a did.
  EXPECT_EQ(t.localPosition, (Vec3{140, 50, 0}));
  EXPECT_FLOAT_EQ(t.localScale.x, 2);
  SceneObject& c = e.CreateObject("c", &b);
  // Moving c to the front pushes t from index 0 to 1.
  c.SetSiblingIndex(0);
  EXPECT_EQ(c.siblingIndex(), 0);
  EXPECT_EQ(t.siblingIndex(), 1);
  // The former parent no longer has a say in whether t is active.
  a.SetActive(false);
  EXPECT_TRUE(t.activeInHierarchy());
  b.SetActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  // An object's own switch stays on when a parent goes off; only the combined state changes.
  EXPECT_TRUE(c.activeSelf());
}

class TaskHost : public Component {
 public:
  WM_COMPONENT(TaskHost)
  std::vector<std::string>* log = nullptr;
  // Logs the step and the frame it ran in, so "t1@1" is step 1 in frame 1. The name is taken by
  // value because the coroutine outlives the call: a reference to a temporary would dangle after
  // the first wait.
  Task Ticker(std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
      log->push_back(name + std::to_string(i) + "@" + std::to_string(engine().frameCount()));
      co_await NextFrame{};
    }
    log->push_back(name + "end@" + std::to_string(engine().frameCount()));
  }
  // Logs frame numbers around the wait, so a test can count how many steps the seconds took.
  Task Waiter(float seconds) {
    log->push_back("wait@" + std::to_string(engine().frameCount()));
    co_await WaitSeconds{seconds};
    log->push_back("woke@" + std::to_string(engine().frameCount()));
  }
};

/// A button of the game's own kind: drawing must still find it.
class RoundButton : public Button {};

// The second Image, FadeGroup and Text must not displace the first ones, and the derived button
// must land in the plain button's slot. The recorder is added first to show that an unrelated
// component takes no slot.
TEST(EngineHierarchy, AnObjectNotesTheFirstComponentOfEachKindThatDrawingReads) {
  std::vector<std::string> log;  // outlives the engine, whose end the recorders log
  Engine e;
  SceneObject& o = e.CreateObject("o");
  o.Add<Recorder>(&log, "logic");  // a component drawing does not read
  const Image& image = o.Add<Image>();
  o.Add<Image>();
  const Text& text = o.Add<Text>();
  const FadeGroup& fade = o.Add<FadeGroup>();
  o.Add<FadeGroup>();
  const RoundButton& button = o.Add<RoundButton>();
  const RectClip& clip = o.Add<RectClip>();
  o.Add<Text>();
  const ParticleEmitter& particles = o.Add<ParticleEmitter>();
  const SceneObject::DrawParts& parts = o.drawParts();
  EXPECT_EQ(parts.image, &image);
  EXPECT_EQ(parts.text, &text);
  EXPECT_EQ(parts.fade, &fade);
  EXPECT_EQ(parts.button, &button);
  EXPECT_EQ(parts.clip, &clip);
  EXPECT_EQ(parts.particles, &particles);
  SceneObject& plain = e.CreateObject("plain");
  plain.Add<Recorder>(&log, "only logic");
  const SceneObject::DrawParts& none = plain.drawParts();
  EXPECT_TRUE(!none.image && !none.text && !none.button && !none.particles && !none.fade && !none.clip);
}

TEST(EngineTasks, FirstStepRunsAtOnceThenOncePerFrame) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  TaskHost* host = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    host = &en.CreateObject("h", &root).Add<TaskHost>();
    // Has to be set before StartTask, which runs the task up to its first wait and already writes
    // to the log.
    host->log = &log;
  });
  e.LoadScene("S");
  host->StartTask(host->Ticker("t", 2));
  EXPECT_EQ(log, (std::vector<std::string>{"t0@0"}));
  e.Step(kDt);
  e.Step(kDt);
  // The task ended in the second step; this one shows that a finished task is not resumed.
  e.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"t0@0", "t1@1", "tend@2"}));
}

TEST(EngineTasks, WaitSecondsSumsFrameTimes) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  TaskHost* host = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    host = &en.CreateObject("h", &root).Add<TaskHost>();
    host->log = &log;
  });
  e.LoadScene("S");
  host->StartTask(host->Waiter(0.5f));
  // Five steps of 0.1 s reach the 0.5 s, hence "woke@5". The other 35 show that the task wakes a
  // single time.
  for (int i = 0; i < 40; ++i) e.Step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"wait@0", "woke@5"}));
}

TEST(EngineTasks, TasksEndWhenTheObjectIsDeactivatedOrDestroyedOrStopped) {
  struct Case {
    const char* what;
    std::function<void(Engine&, TaskHost&)> end;
  };
  const Case cases[] = {
      {"deactivate", [](Engine&, TaskHost& h) { h.object().SetActive(false); }},
      {"destroy", [](Engine& e, TaskHost& h) { e.Destroy(h.object()); }},
      {"stop", [](Engine&, TaskHost& h) { h.StopAllTasks(); }},
  };
  // A fresh engine and log for each way of ending, so that one case cannot affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> log;
    Engine e;
    TaskHost* host = nullptr;
    e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
      host = &en.CreateObject("h", &root).Add<TaskHost>();
      host->log = &log;
    });
    e.LoadScene("S");
    // With 100 steps the task is far from done when it is ended, so silence afterwards can only
    // come from the ending.
    host->StartTask(host->Ticker("t", 100));
    e.Step(kDt);
    c.end(e, *host);  // between frames, as a button or a test would
    for (int i = 0; i < 5; ++i) e.Step(kDt);
    // No "t2@2" in any case: a destroy request between frames must also keep the task from being
    // resumed in the following step.
    EXPECT_EQ(log, (std::vector<std::string>{"t0@0", "t1@1"}));
  }
}

TEST(EngineHandlers, HandlerListCallsNamedOperationsAndRejectsUnknownNames) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  Recorder* r = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) { r = &en.CreateObject("a", &root).Add<Recorder>(&log, "a"); });
  e.LoadScene("S");
  log.clear();
  SceneObjectEvent ev;
  // Add returns the list, so calls can be chained. The operations run in the order they were
  // added, and the object given to Invoke reaches Take, while Ping has no parameter for it.
  ev.Add(*r, "Take").Add(*r, "Ping");
  ev.Invoke(&r->object());
  ev.Invoke(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Take:a", "a:Ping", "a:Take:none", "a:Ping"}));
  // A wrong name fails when it is added, not later when the list is invoked.
  EXPECT_THROW(ev.Add(*r, "Missing"), std::logic_error);
}

// Three states for the animator test. The "*" transition leads to Act from whichever state is
// current once Go is set, Act returns to Idle by itself at its end, and Idle gives way to Walk
// while Walking is true.
AnimatorController MakeController() {
  AnimatorController c;
  c.name = "test";
  c.parameters = {{"Go", AnimParameter::Kind::Trigger}, {"Walking", AnimParameter::Kind::Bool}};
  AnimState idle{"Idle", 1.0f, true, {}, {}};
  // Event times are fractions of the state's length: 1.0 here is the end of Act, 0.5 s in.
  AnimState act{"Act", 0.5f, false, {}, {{1.0f, "Ping"}}};
  // Key times are in seconds, unlike event times: the second key at 0.5 is the end of this 0.5 s
  // state, so 0.25 s in gives a scale of 1.5. The empty path means the animator's own object.
  act.tracks.push_back({"", AnimTrack::Property::Scale, {{0, {1, 1, 1, 0}}, {0.5f, {2, 2, 1, 0}}}});
  AnimState walk{"Walk", 1.0f, true, {}, {{0.5f, "Ping"}}};
  c.states = {idle, act, walk};
  c.transitions = {{"*", "Act", {{AnimCondition::Kind::Trigger, "Go"}}, false, 1},
                   {"Act", "Idle", {}, true, 1},
                   {"Idle", "Walk", {{AnimCondition::Kind::IfTrue, "Walking"}}, false, 1}};
  return c;
}

TEST(EngineAnimator, TriggersTransitionsEventsAndNormalisedTime) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  const AnimatorController ctrl = MakeController();
  Animator* anim = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    SceneObject& o = en.CreateObject("a", &root);
    // Provides the "Ping" that the controller's events name; without a component offering it,
    // loading the scene would throw.
    o.Add<Recorder>(&log, "a");
    anim = &o.Add<Animator>(&ctrl);
  });
  e.LoadScene("S");
  log.clear();
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  anim->SetTrigger("Go");
  // This step takes the transition and leaves Act at time 0: its 0.1 s is not carried over, which
  // is why the next 0.25 s gives exactly half of the 0.5 s state.
  e.Step(0.1f);
  EXPECT_EQ(anim->CurrentStateName(), "Act");
  EXPECT_FALSE(anim->IsTriggerSet("Go"));  // consumed by the transition
  e.Step(0.25f);
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(anim->object().localScale.x, 1.5f);
  e.Step(0.25f);  // reaches 1.0: the event fires, then the exit-time transition
  EXPECT_EQ(log[log.size() - 2], "a:Ping");  // before the late step of the same frame
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  anim->SetBool("Walking", true);
  e.Step(0.1f);
  EXPECT_EQ(anim->CurrentStateName(), "Walk");
  log.clear();
  // The events fall at 0.5, 1.5 and 2.5 s, which makes three.
  for (int i = 0; i < 27; ++i) e.Step(0.1f);  // 2.7 s of a looping 1 s state: the event fires each pass
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:Ping"), 3);
  // In a looping state the normalised time keeps counting passes instead of wrapping back to 0, so
  // it stands near 2.7 here.
  EXPECT_GT(anim->NormalizedTime(), 2.0f);
  // Play switches at once, with no step, and starts the state from 0.
  anim->Play("Act");
  EXPECT_EQ(anim->CurrentStateName(), "Act");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.0f);
  EXPECT_THROW(anim->SetTrigger("Nope"), std::logic_error);
}

TEST(EngineAnimator, TracksFollowTheirPathWhateverChangesBelowTheAnimator) {
  // A track names its object by path; whatever is added, removed, moved or
  // renamed below the animator, each frame animates what the path names then.
  Engine e;
  AnimatorController ctrl;
  ctrl.name = "hand";
  AnimState hold{"Hold", 1.0f, true, {}, {}};
  // The path starts below the animator's object, so "Body" is not part of it. A single key holds
  // the same value at all times, which makes the result independent of how many frames have run.
  hold.tracks.push_back({"Arm/Hand", AnimTrack::Property::Position, {{0, {5, 6, 0, 0}}}});
  ctrl.states = {hold};
  SceneObject* body = nullptr;
  SceneObject* arm = nullptr;
  SceneObject* hand = nullptr;
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) {
    body = &en.CreateObject("Body", &root);
    arm = &en.CreateObject("Arm", body);
    hand = &en.CreateObject("Hand", arm);
    body->Add<Animator>(&ctrl);
  });
  e.LoadScene("S");
  // Steps one frame and says whether `o` was animated in it.
  auto animated = [&](SceneObject& o) {
    // Reset before the step, or a position left over from an earlier frame would pass for
    // animation in this one.
    o.localPosition = {0, 0, 0};
    e.Step(kDt);
    return o.localPosition.x == 5 && o.localPosition.y == 6;
  };
  EXPECT_TRUE(animated(*hand));
  EXPECT_TRUE(animated(*hand)) << "every frame, not only the first";

  hand->SetName("Glove");
  EXPECT_FALSE(animated(*hand)) << "renamed away";
  // Added behind the renamed object. Once that one is called "Hand" again, two siblings match the
  // path and the one with the lower index is animated.
  SceneObject& second = e.CreateObject("Hand", arm);
  EXPECT_TRUE(animated(second)) << "a new object at the path";
  hand->SetName("Hand");
  EXPECT_TRUE(animated(*hand)) << "the first of two namesakes";
  EXPECT_FALSE(animated(second));
  second.SetSiblingIndex(0);
  EXPECT_TRUE(animated(second)) << "moved first among namesakes";
  EXPECT_FALSE(animated(*hand));
  hand->SetSiblingIndex(0);
  EXPECT_TRUE(animated(*hand));

  // Its path from the animator is now just "Hand", which the track does not name.
  hand->SetParent(body);
  EXPECT_TRUE(animated(second)) << "the first moved away";
  EXPECT_FALSE(animated(*hand));
  // A new parent takes the object in at the end of its children, so hand comes back behind second
  // and not to its old place.
  hand->SetParent(arm);
  EXPECT_TRUE(animated(second)) << "moved back, now last";
  e.DestroyImmediate(second);
  EXPECT_TRUE(animated(*hand)) << "the other destroyed";
  arm->SetName("Leg");
  EXPECT_FALSE(animated(*hand)) << "a renamed object on the way";
  arm->SetName("Arm");
  EXPECT_TRUE(animated(*hand));
  e.Destroy(*arm);
  e.Step(kDt);  // gone at the end of this frame
  // From here on the old arm and hand pointers refer to destroyed objects and must not be used;
  // the new branch matches by its names alone.
  SceneObject& newArm = e.CreateObject("Arm", body);
  SceneObject& newHand = e.CreateObject("Hand", &newArm);
  EXPECT_TRUE(animated(newHand)) << "a whole new branch";
}

// The name is checked while the scene is being built, so the error comes out of LoadScene instead
// of waiting for playback to reach the event.
TEST(EngineAnimator, EventNamingNoOperationFailsWhenBuilt) {
  Engine e;
  AnimatorController ctrl;
  ctrl.name = "broken";
  ctrl.states = {{"S", 1.0f, false, {}, {{1.0f, "NoSuchOperation"}}}};
  e.RegisterScene("S", [&](Engine& en, SceneObject& root) { en.CreateObject("a", &root).Add<Animator>(&ctrl); });
  EXPECT_THROW(e.LoadScene("S"), std::logic_error);
}

TEST(EngineNotices, ATextIsSaidOnceWhileQueuedOrShowingAndTheQueueSurvivesSceneLoads) {
  Engine e;
  e.RegisterScene("S", [](Engine&, SceneObject&) {});
  e.LoadScene("S");
  Notices& n = e.notices();
  n.Post("Saving failed");
  n.Post("Saving failed");  // a fault that recurs every frame
  n.Post("No browser");
  // An empty text is ignored: after the two real ones have been passed, the queue is empty.
  n.Post("");
  EXPECT_EQ(n.current(), "Saving failed");
  e.LoadScene("S");
  // Drops the text being shown and brings up the next one. The repeated post was not queued, so
  // "No browser" follows directly.
  n.Next();
  EXPECT_EQ(e.notices().current(), "No browser");
  n.Next();
  EXPECT_TRUE(n.empty());
  n.Post("Saving failed");  // said again once it is gone
  EXPECT_EQ(n.current(), "Saving failed");
  // The history holds accepted posts: "Saving failed", "No browser" and "Saving failed" again. The
  // repeat and the empty text left no entry.
  EXPECT_EQ(n.history().size(), 3u);
}

}  // namespace
}  // namespace wm
