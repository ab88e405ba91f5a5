// What the player must read on the play screen stays clear: nothing that
// moves on its own (the bees, the member of staff walking by) is ever drawn
// where the header, the moves, the score or a target counter is, during a
// whole level as the built-in player plays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/lib/options.h"
#include "app/lib/session.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace wm {
namespace {

struct Box {
  float left, bottom, right, top;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

/// The world box around an object's rectangle (rotation taken into account).
Box WorldBox(const SceneObject& o) {
  const SceneObject::Bounds b = o.LocalBounds();
  Box out{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec3 corner : {Vec3{b.left, b.bottom, 0}, Vec3{b.right, b.bottom, 0}, Vec3{b.left, b.top, 0},
                            Vec3{b.right, b.top, 0}}) {
    const Vec3 w = o.LocalToWorld(corner);
    out.left = std::min(out.left, w.x);
    out.right = std::max(out.right, w.x);
    out.bottom = std::min(out.bottom, w.y);
    out.top = std::max(out.top, w.y);
  }
  return out;
}

std::string PathOf(const SceneObject& o) {
  std::string p = o.name();
  for (const SceneObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

bool Under(const SceneObject& o, const std::string& ancestor) {
  for (const SceneObject* a = o.parent(); a; a = a->parent())
    if (a->name() == ancestor) return true;
  return false;
}

SceneObject* Named(Engine& engine, const std::string& name) {
  for (Text* t : engine.FindAll<Text>())
    if (t->object().name() == name) return &t->object();
  for (Image* i : engine.FindAll<Image>())
    if (i->object().name() == name) return &i->object();
  return nullptr;
}

TEST(PlayScreenClear, NothingThatMovesOnItsOwnCrossesWhatThePlayerReads) {
  Options o;
  o.headless = true;
  o.seed = 3;
  o.hospital = 0;
  o.patient = 39;  // four sicknesses: a long level
  o.autoplay = true;
  o.levels = 1;
  Session session(o, WM_SOURCE_ASSETS);
  Engine& engine = session.engine();
  session.Frame(kFixedStep);

  // What must stay readable: the header's texts, the moves and the score
  // with their captions, and every counter (its picture and its number).
  std::vector<const SceneObject*> readable;
  for (const char* name : {"PatientName", "Difficulty", "MovesCaption", "Moves", "ScoreCaption", "Score"}) {
    SceneObject* r = Named(engine, name);
    ASSERT_NE(r, nullptr) << name;
    readable.push_back(r);
  }
  for (Text* t : engine.FindAll<Text>())
    if (t->object().name() == "Count") readable.push_back(t->object().parent());
  ASSERT_EQ(readable.size(), 9u) << "three counters expected";

  int frames = 0, ambientSeen = 0;
  for (; frames < 60 * 90 && !session.done(); ++frames) {
    session.Frame(kFixedStep);
    if (frames % 3) continue;
    // Everything drawn under the backdrop's layer but the backdrop itself is
    // ambience: the bees and the walking figure with all its parts.
    for (Image* image : engine.FindAll<Image>()) {
      const SceneObject& a = image->object();
      if (!Under(a, "Background") || a.name() == "Backdrop" || !a.activeInHierarchy() || !a.hasRect) continue;
      ++ambientSeen;
      const Box box = WorldBox(a);
      for (const SceneObject* r : readable)
        ASSERT_FALSE(box.Overlaps(WorldBox(*r))) << PathOf(a) << " covers " << PathOf(*r) << " at frame " << frames;
    }
  }
  EXPECT_GT(frames, 600) << "the level should run a while";
  EXPECT_GT(ambientSeen, 0) << "no bees or passing figure found under the backdrop";
}

}  // namespace
}  // namespace wm
