// Weak handles to components: an id with a generation. A handle to a
// destroyed component reads as gone, and the next component in its slot does
// not bring it back; the callbacks and tasks that hold one do nothing once
// their component has died.
#include "platform/component_handle.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine.h"

namespace wm {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class Probe : public Component {
 public:
  WM_COMPONENT(Probe)
  int hits = 0;
};

TEST(ComponentSlotsTest, AGivenBackSlotComesBackWithTheNextGeneration) {
  ComponentSlots slots;
  Probe a, b, c;  // never attached: only their addresses are held
  const ComponentId ia = slots.Take(&a);
  const ComponentId ib = slots.Take(&b);
  EXPECT_NE(ia.slot, ib.slot);
  EXPECT_EQ(slots.Find(ia), &a);
  EXPECT_EQ(slots.Find(ib), &b);

  slots.Give(ia);
  EXPECT_EQ(slots.Find(ia), nullptr);
  const ComponentId ic = slots.Take(&c);
  EXPECT_EQ(ic.slot, ia.slot) << "the freed slot is used again";
  EXPECT_NE(ic.generation, ia.generation);
  EXPECT_EQ(slots.Find(ia), nullptr) << "the old id does not name the slot's new holder";
  EXPECT_EQ(slots.Find(ic), &c);
  EXPECT_EQ(slots.size(), 2u);

  slots.Give(ia);  // a stale id gives back nothing
  EXPECT_EQ(slots.Find(ic), &c);
  EXPECT_EQ(slots.Find(ComponentId{}), nullptr) << "generation 0 is no component";
  EXPECT_EQ(slots.Find(ComponentId{99, 1}), nullptr) << "a slot never made";
}

struct World {
  Engine engine;
  SceneObject& Make(const char* name) { return engine.CreateObject(name); }
};

TEST(ComponentHandleTest, ReadsAsGoneOnceItsComponentIsDestroyed) {
  struct Case {
    const char* how;
    void (*destroy)(Engine&, SceneObject&);
    bool goneAtOnce;  // before the end of the frame
  };
  const Case cases[] = {
      {"Destroy", [](Engine& e, SceneObject& o) { e.Destroy(o); }, false},
      {"DestroyImmediate", [](Engine& e, SceneObject& o) { e.DestroyImmediate(o); }, true},
      {"a parent's Destroy", [](Engine& e, SceneObject& o) { e.Destroy(*o.parent()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    World w;
    SceneObject& parent = w.Make("parent");
    SceneObject& o = w.engine.CreateObject("o", &parent);
    Probe& p = o.Add<Probe>();
    const Handle<Probe> h(p);
    EXPECT_EQ(h.get(), &p);
    EXPECT_TRUE(h);
    w.engine.Step(kDt);
    EXPECT_EQ(h.get(), &p);
    c.destroy(w.engine, o);
    EXPECT_EQ(h.get() == nullptr, c.goneAtOnce);
    w.engine.Step(kDt);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_FALSE(h);
  }
  EXPECT_EQ(Handle<Probe>().get(), nullptr) << "a handle made from nothing";
}

TEST(ComponentHandleTest, AReusedSlotDoesNotResurrectAnOldHandle) {
  World w;
  Probe& first = w.Make("first").Add<Probe>();
  const Handle<Probe> old(first);
  w.engine.DestroyImmediate(first.object());
  Probe& second = w.Make("second").Add<Probe>();
  const Handle<Probe> fresh(second);
  ASSERT_EQ(fresh.id().slot, old.id().slot) << "the test needs the slot taken again";
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(fresh.get(), &second);
  w.engine.Step(kDt);  // the first one's memory goes at the end of the frame
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(fresh.get(), &second);
}

TEST(ComponentHandleTest, SceneLoadsEndTheSceneAndKeepTheSurvivors) {
  World w;
  Probe* inScene = nullptr;
  Probe* survivor = nullptr;
  w.engine.RegisterScene("S", [&](Engine& e, SceneObject& root) { inScene = &e.CreateObject("p", &root).Add<Probe>(); });
  w.engine.RegisterScene("T", [](Engine&, SceneObject&) {});
  w.engine.LoadScene("S");
  SceneObject& kept = w.Make("kept");
  survivor = &kept.Add<Probe>();
  w.engine.DontDestroyOnLoad(kept);
  const Handle<Probe> a(*inScene), b(*survivor);
  w.engine.LoadScene("T");
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), survivor);
}

/// A callback kept somewhere else (a service) that acts on a component later.
class Asker : public Component {
 public:
  WM_COMPONENT(Asker)
  std::vector<std::function<void()>>* later = nullptr;
  void Ask() {
    later->push_back([self = Handle<Asker>(*this)] {
      if (Asker* a = self.get()) ++a->answers;
    });
  }
  int answers = 0;
};

TEST(ComponentHandleTest, ACallbackWhoseComponentDiedDoesNothing) {
  World w;
  std::vector<std::function<void()>> later;
  Asker& a = w.Make("a").Add<Asker>();
  a.later = &later;
  a.Ask();
  a.Ask();
  later[0]();
  EXPECT_EQ(a.answers, 1);
  w.engine.DestroyImmediate(a.object());
  // The next asker takes the dead one's slot; the old callback must not find it.
  Asker& b = w.Make("b").Add<Asker>();
  later[1]();
  EXPECT_EQ(b.answers, 0);
  w.engine.Step(kDt);
  later[1]();
  EXPECT_EQ(b.answers, 0);
}

}  // namespace
}  // namespace wm
