// Event channels: listener order, registration rules, and raises that change
// the listener list while they run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/event_listener.h"
#include "events/game_event.h"
#include "platform/engine.h"

namespace wm {
namespace {

/// A handler target that logs its name and can run extra work when called.
class Probe : public Component {
 public:
  WM_COMPONENT(Probe)
  std::vector<std::string>* log = nullptr;
  std::function<void()> whenCalled;
  void Hit(SceneObject* o) {
    log->push_back(object().name() + (o ? "(" + o->name() + ")" : "(none)"));
    if (whenCalled) whenCalled();
  }
  std::span<const Operation> Operations() const override {
    static const Operation ops[] = {WM_OP_OBJ(Probe, Hit)};
    return ops;
  }
};

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("S", [](Engine&, SceneObject&) {});
    engine.LoadScene("S");
  }
  /// A listener on its own object, registered with `channel` on activation.
  EventListener& MakeListener(const std::string& name, GameEvent* channel, bool active = true) {
    SceneObject& o = engine.CreateObject(name);
    o.SetActive(active);
    auto& probe = o.Add<Probe>();
    probe.log = &log;
    auto& l = o.Add<EventListener>();
    l.gameEvent = channel;
    l.actions.Add(probe, "Hit");
    // Listeners register on activation; an inactive one waits for SetActive(true).
    l.SetEnabled(false);
    l.SetEnabled(true);
    return l;
  }
  // Channels and the log outlive the engine: its teardown deregisters listeners.
  std::vector<std::string> log;
  GameEvent channel{"test"};
  Engine engine;
};

TEST_F(EventsTest, ListenersRunFromTheLastRegisteredToTheFirst) {
  MakeListener("A", &channel);
  MakeListener("B", &channel);
  MakeListener("C", &channel);
  channel.Raise(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"C(none)", "B(none)", "A(none)"}));
}

TEST_F(EventsTest, RegisterTwiceKeepsOneEntryAndDeRegisterOfAStrangerChangesNothing) {
  EventListener& a = MakeListener("A", &channel);
  channel.Register(&a);
  EXPECT_EQ(channel.listeners().size(), 1u);
  static GameEvent other;
  other.DeRegister(&a);
  EXPECT_EQ(channel.listeners().size(), 1u);
  channel.DeRegister(&a);
  EXPECT_TRUE(channel.listeners().empty());
}

TEST_F(EventsTest, ListenerThatDeregistersItselfDoesNotDisturbTheRest) {
  MakeListener("A", &channel);
  MakeListener("B", &channel);
  EventListener& c = MakeListener("C", &channel);
  c.object().Get<Probe>()->whenCalled = [&] { c.object().SetActive(false); };
  channel.Raise(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"C(none)", "B(none)", "A(none)"}));
  log.clear();
  channel.Raise(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"B(none)", "A(none)"}));
}

TEST_F(EventsTest, ListenerActivatedDuringARaiseIsFirstCalledByTheNext) {
  EventListener& late = MakeListener("Late", &channel, /*active=*/false);
  EventListener& a = MakeListener("A", &channel);
  a.object().Get<Probe>()->whenCalled = [&] { late.object().SetActive(true); };
  channel.Raise(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A(none)"}));
  log.clear();
  a.object().Get<Probe>()->whenCalled = nullptr;
  channel.Raise(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"Late(none)", "A(none)"}));
}

TEST_F(EventsTest, ReactivationMovesAListenerToTheFront) {
  EventListener& a = MakeListener("A", &channel);
  MakeListener("B", &channel);
  a.object().SetActive(false);
  a.object().SetActive(true);
  channel.Raise(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A(none)", "B(none)"}));
}

TEST_F(EventsTest, ArgumentReachesHandlersAndRaisesNest) {
  static GameEvent inner{"inner"};
  MakeListener("Inner", &inner);
  EventListener& outer = MakeListener("Outer", &channel);
  outer.object().Get<Probe>()->whenCalled = [&] { inner.Raise(nullptr); };
  SceneObject& arg = engine.CreateObject("cell");
  channel.Raise(&arg);
  // The nested raise has finished before the outer one returns.
  EXPECT_EQ(log, (std::vector<std::string>{"Outer(cell)", "Inner(none)"}));
}

TEST_F(EventsTest, ListenerWithoutChannelNeverRegistersAndUnloadDropsListeners) {
  MakeListener("Nobody", nullptr);
  MakeListener("A", &channel);
  EXPECT_EQ(channel.listeners().size(), 1u);
  engine.LoadScene("S");
  EXPECT_TRUE(channel.listeners().empty());
  channel.Raise(nullptr);  // no listeners: nothing happens
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace wm
