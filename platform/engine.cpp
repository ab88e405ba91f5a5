#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/ads_service.h"
#include "platform/animator.h"
#include "platform/audio_service.h"
#include "platform/pointer_input.h"
#include "platform/preferences.h"
#include "platform/prefab.h"

namespace wm {

Engine::Engine()
    : persistentRoot_(std::make_unique<SceneObject>(*this, "DontDestroyOnLoad")),
      sceneRoot_(std::make_unique<SceneObject>(*this, "")),
      prefs_(std::make_unique<MemoryPreferences>()),
      pointer_(std::make_unique<PointerInput>(*this)),
      audio_(std::make_unique<SilentAudio>()),
      ads_(std::make_unique<NoAds>()) {
  for (SceneObject* root : {persistentRoot_.get(), sceneRoot_.get()}) {
    root->isSceneRoot_ = true;
    root->activeInHierarchy_ = true;
  }
}

Engine::~Engine() {
  // Tear down in a defined order: hooks of the scene first, then survivors.
  KillSubtree(*sceneRoot_);
  KillSubtree(*persistentRoot_);
  for (auto& t : tasks_)
    if (t->handle) t->handle.destroy();
  tasks_.clear();
}

Preferences& Engine::prefs() { return *prefs_; }
void Engine::SetPrefs(std::unique_ptr<Preferences> prefs) { prefs_ = std::move(prefs); }
AudioService& Engine::audio() { return *audio_; }
void Engine::SetAudio(std::unique_ptr<AudioService> audio) {
  // The sound setting belongs to the player, not to the device: a service
  // opened later (the window's real one after the first frame) keeps it.
  if (audio_ && audio) audio->SetMuted(audio_->muted());
  audio_ = std::move(audio);
}
AdsService& Engine::ads() { return *ads_; }
void Engine::SetAds(std::unique_ptr<AdsService> ads) { ads_ = std::move(ads); }

// --- scenes -------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

void Engine::LoadScene(const std::string& name) {
  if (!builders_.count(name)) throw std::runtime_error("LoadScene: no scene named \"" + name + "\" is registered");
  if (inFrame_) {
    pendingScene_ = name;
    hasPendingScene_ = true;
  } else {
    DoLoadScene(name);
  }
}

void Engine::DoLoadScene(const std::string& name) {
  pointer_->Reset();
  // The old scene goes entirely: deactivation and destruction hooks run now.
  KillSubtree(*sceneRoot_);
  auto old = std::move(sceneRoot_);
  sceneRoot_ = std::make_unique<SceneObject>(*this, name);
  sceneRoot_->isSceneRoot_ = true;
  sceneRoot_->activeInHierarchy_ = true;
  activeSceneName_ = name;
  ++sceneLoads_;
  Compact();
  old.reset();
  BuildScope scope(*this);
  builders_.at(name)(*this, *sceneRoot_);
  scope.Finish();
}

// --- objects ------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  if (!parent) parent = sceneRoot_.get();
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *obj;
  parent->AdoptChild(std::move(obj));
  ref.RefreshActiveInHierarchy(parent->activeInHierarchy_);
  return ref;
}

Engine::BuildScope::BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }

Engine::BuildScope::~BuildScope() {
  if (finished_) return;
  // Left by an exception: nothing built in the scope gets its hooks.
  if (--e_.buildDepth_ == 0) e_.pendingBuildRoots_.clear();
}

void Engine::BuildScope::Finish() {
  finished_ = true;
  if (--e_.buildDepth_ > 0) return;
  // Creation hooks of everything built in the scope, strictly in creation
  // order. Hooks that build further objects run those objects' creation at
  // once (the depth is 0 here). A hook may throw (a scene naming an
  // operation no component offers); that propagates to the caller.
  std::vector<SceneObject*> roots;
  roots.swap(e_.pendingBuildRoots_);
  std::vector<Component*> list;
  for (SceneObject* root : roots) root->GetAllInChildren<Component>(list, /*includeInactive=*/true);
  std::sort(list.begin(), list.end(), [](Component* a, Component* b) { return a->sequence_ < b->sequence_; });
  list.erase(std::unique(list.begin(), list.end()), list.end());
  e_.RunCreation(list);
}

SceneObject& Engine::Instantiate(const Prefab& prefab, SceneObject& parent) {
  SceneObject* root;
  {
    BuildScope scope(*this);
    root = &CreateObject(prefab.name + kCloneSuffix, &parent);
    pendingBuildRoots_.push_back(root);
    if (prefab.build) prefab.build(*root);
    scope.Finish();
  }
  return *root;
}

void Engine::OnComponentAttached(Component* c) {
  c->sequence_ = nextSequence_++;
  c->id_ = slots_.Take(c);
  components_.push_back(c);
  frameSteps_.push_back(c);
  lateSteps_.push_back(c);
  pendingStart_.push_back(c);
  registry_[std::type_index(typeid(*c))].push_back(c);
  if (const std::type_info* also = c->FoundAlsoAs()) registry_[std::type_index(*also)].push_back(c);
  if (buildDepth_ > 0) {
    // Remember the object so the scope's end creates it; scene builders may
    // add components to objects made with CreateObject.
    SceneObject* o = &c->object();
    if (std::find(pendingBuildRoots_.begin(), pendingBuildRoots_.end(), o) == pendingBuildRoots_.end())
      pendingBuildRoots_.push_back(o);
    return;
  }
  c->created_ = true;
  c->OnCreate();
  UpdateActivation(*c);
}

void Engine::RunCreation(const std::vector<Component*>& list) {
  for (Component* c : list) {
    if (c->created_ || c->dead_) continue;
    c->created_ = true;
    c->OnCreate();
    if (!c->dead_) UpdateActivation(*c);
  }
}

void Engine::UpdateActivation(Component& c) {
  if (!c.created_) return;
  const bool objectActive = c.object_->activeInHierarchy_ && !c.dead_;
  const bool should = objectActive && c.enabled_;
  if (!objectActive) StopTasks(c);
  if (should && !c.activated_) {
    c.activated_ = true;
    Unpark(c);
    c.OnActivate();
  } else if (!should && c.activated_) {
    c.activated_ = false;
    c.OnDeactivate();
  }
}

void Engine::ActivationChanged(SceneObject& root) {
  std::vector<Component*> list;
  root.GetAllInChildren<Component>(list, /*includeInactive=*/true);
  for (Component* c : list)
    if (!c->dead_) UpdateActivation(*c);
}

void Engine::KillSubtree(SceneObject& o) {
  std::vector<Component*> list;
  o.GetAllInChildren<Component>(list, /*includeInactive=*/true);
  for (Component* c : list) {
    if (c->dead_) continue;
    StopTasks(*c);
    if (c->activated_) {
      c->activated_ = false;
      c->OnDeactivate();
    }
  }
  for (Component* c : list) {
    if (c->dead_) continue;
    if (c->created_) c->OnDestroyed();
    c->dead_ = true;
    slots_.Give(c->id_);
    pointer_->Forget(c);
  }
  needsCompact_ = true;
}

namespace {
void MarkDestroyed(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (size_t i = 0; i < o.childCount(); ++i) MarkDestroyed(*o.child(i), out);
}
}  // namespace

void Engine::Destroy(SceneObject& object) {
  if (object.destroyed_ || object.isSceneRoot_) return;
  std::vector<SceneObject*> subtree;
  MarkDestroyed(object, subtree);
  for (SceneObject* s : subtree) {
    s->destroyed_ = true;
    // Frame tasks end with the request, so none resumes on a dying object.
    for (auto& c : s->components_) StopTasks(*c);
  }
  toDestroy_.push_back(&object);
}

void Engine::DestroyImmediate(SceneObject& object) {
  if (object.isSceneRoot_) return;
  std::vector<SceneObject*> subtree;
  MarkDestroyed(object, subtree);
  for (SceneObject* s : subtree) s->destroyed_ = true;
  KillSubtree(object);
  // Detach now so no search sees it; free only when nothing can be running on it.
  auto owned = object.DetachFromParent();
  graveyard_.push_back(std::move(owned));
  std::erase(toDestroy_, &object);
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
  if (object.parent_ == persistentRoot_.get()) return;
  SceneObject* top = &object;
  while (top->parent_ && !top->parent_->isSceneRoot_) top = top->parent_;
  auto owned = top->DetachFromParent();
  persistentRoot_->AdoptChild(std::move(owned));
}

void Engine::FlushDestroyed() {
  // Destruction may destroy further objects (hooks); loop until settled.
  while (!toDestroy_.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(toDestroy_);
    for (SceneObject* o : batch) {
      KillSubtree(*o);
      if (o->parent_) graveyard_.push_back(o->DetachFromParent());
    }
  }
}

// --- tasks --------------------------------------------------------------

void Component::StartTask(Task task) { object_->engine().StartTask(*this, std::move(task)); }
void Component::StopAllTasks() { object_->engine().StopTasks(*this); }

void Engine::StartTask(Component& owner, Task task) {
  auto handle = task.Release();
  if (!handle) return;
  if (owner.dead_ || !owner.object_->activeInHierarchy_) {
    handle.destroy();
    return;
  }
  auto entry = std::make_unique<TaskEntry>();
  entry->owner = &owner;
  entry->handle = handle;
  TaskEntry& ref = *entry;
  tasks_.push_back(std::move(entry));
  ResumeTask(ref);
}

void Engine::ResumeTask(TaskEntry& t) {
  t.running = true;
  t.handle.resume();
  t.running = false;
  t.startFrame = frameCount_;
  if (t.handle.done() || t.cancelled) {
    t.handle.destroy();
    t.handle = {};
    t.cancelled = true;
  } else {
    t.remaining = t.handle.promise().waitSeconds;
  }
}

void Engine::StopTasks(Component& owner) {
  for (auto& t : tasks_) {
    if (t->owner != &owner || t->cancelled) continue;
    t->cancelled = true;
    if (!t->running && t->handle) {
      t->handle.destroy();
      t->handle = {};
    }
  }
}

void Engine::RunTasks() {
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    TaskEntry& t = *tasks_[i];
    if (t.cancelled || !t.handle || t.startFrame >= frameCount_) continue;
    if (t.remaining > 0) {
      t.remaining -= frameTime_;
      // Tolerate float rounding in the summed frame times (0.1 five times is not quite 0.5).
      if (t.remaining > 1e-5f) continue;
    }
    ResumeTask(t);
  }
  std::erase_if(tasks_, [](const std::unique_ptr<TaskEntry>& t) { return t->cancelled && !t->running; });
}

// --- frame --------------------------------------------------------------

void Engine::Step(float frameTime) {
  assert(!inFrame_ && "Engine::Step is not re-entrant");
  inFrame_ = true;
  frameTime_ = frameTime;
  ++frameCount_;
  time_ += frameTime;

  // 1. input
  pointer_->DeliverQueued();

  // 2. first-frame steps
  RunFirstFramesAll();

  // 3. per-frame steps (components created from here on wait for next frame)
  // The end moves on as parked components come back ahead of it (Unpark).
  frameStepsEnd_ = frameSteps_.size();
  for (size_t i = 0; i < frameStepsEnd_; ++i) {
    Component* c = frameSteps_[i];
    if (c->dead_ || !c->started_ || !c->activated_) {
      pruneSteps_ = pruneSteps_ || (!c->dead_ && !c->activated_);
      continue;
    }
    c->OnFrame();
    pruneSteps_ = pruneSteps_ || c->noFrame_;
    while (frameSteps_[i] != c) ++i;  // pushed on by components put back ahead of it
  }

  // 4. frame tasks
  RunTasks();

  // 5. animation controllers: those registered when the step begins (the
  // list only grows during the frame; index, since it may reallocate)
  {
    auto it = registry_.find(std::type_index(typeid(Animator)));
    if (it != registry_.end()) {
      const std::vector<Component*>& animators = it->second;
      const size_t n = animators.size();
      for (size_t i = 0; i < n; ++i) {
        Component* c = animators[i];
        if (c->dead_ || !c->activated_) continue;
        static_cast<Animator*>(c)->Evaluate(frameTime_);
      }
    }
  }

  // 6. late-frame steps
  lateStepsEnd_ = lateSteps_.size();
  for (size_t i = 0; i < lateStepsEnd_; ++i) {
    Component* c = lateSteps_[i];
    if (c->dead_ || !c->started_ || !c->activated_) {
      pruneSteps_ = pruneSteps_ || (!c->dead_ && !c->activated_);
      continue;
    }
    c->OnLateFrame();
    pruneSteps_ = pruneSteps_ || c->noLateFrame_;
    while (lateSteps_[i] != c) ++i;
  }
  if (pruneSteps_) {
    // Out go the steps that do nothing, and those that wait for activation.
    pruneSteps_ = false;
    std::erase_if(frameSteps_, [](Component* c) {
      if (!c->noFrame_ && !c->dead_ && !c->activated_) c->parkedFrame_ = true;
      return c->noFrame_ || c->parkedFrame_;
    });
    std::erase_if(lateSteps_, [](Component* c) {
      if (!c->noLateFrame_ && !c->dead_ && !c->activated_) c->parkedLate_ = true;
      return c->noLateFrame_ || c->parkedLate_;
    });
  }

  // 7. destruction, then a pending scene load
  FlushDestroyed();
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    inFrame_ = false;
    DoLoadScene(pendingScene_);
    inFrame_ = true;
  }
  if (needsCompact_) Compact();
  graveyard_.clear();
  inFrame_ = false;
  if (afterFrame) afterFrame(*this);
}

void Engine::RunFirstFramesAll() {
  // Repeat until a pass starts nothing: the first fill of the board creates
  // tiles whose own first-frame steps belong to the same frame. Components
  // appended during a pass are reached by the same pass.
  for (;;) {
    bool started = false;
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
      Component* c = pendingStart_[i];
      if (c->started_ || c->dead_ || !c->activated_) continue;
      c->started_ = true;
      c->OnFirstFrame();
      started = true;
      // Components it activated went back in ahead of it, and pushed it on.
      while (pendingStart_[i] != c) ++i;
    }
    // What cannot start until it is activated waits out of the list, so a
    // scene's many inactive parts (dialogs, cards, bomb marks) cost no frame
    // a look; activation puts it back in its place (Unpark).
    std::erase_if(pendingStart_, [](Component* c) {
      if (!c->started_ && !c->dead_ && !c->activated_) c->parkedStart_ = true;
      return c->started_ || c->dead_ || c->parkedStart_;
    });
    if (!started) break;
  }
}

void Engine::Unpark(Component& c) {
  // Back in each list it was parked from, at its place in creation order,
  // as if it had never left: a loop under way reaches it when that place is
  // still ahead of it. A parked component was there when the frame began, so
  // it comes before anything made during the loop, inside the loop's end.
  auto insert = [&c](std::vector<Component*>& list) {
    auto at = std::lower_bound(list.begin(), list.end(), c.sequence_,
                               [](const Component* p, uint64_t seq) { return p->sequence_ < seq; });
    const size_t index = static_cast<size_t>(at - list.begin());
    list.insert(at, &c);
    return index;
  };
  if (c.parkedStart_) {
    c.parkedStart_ = false;
    insert(pendingStart_);
  }
  if (c.parkedFrame_) {
    c.parkedFrame_ = false;
    if (insert(frameSteps_) <= frameStepsEnd_) ++frameStepsEnd_;
  }
  if (c.parkedLate_) {
    c.parkedLate_ = false;
    if (insert(lateSteps_) <= lateStepsEnd_) ++lateStepsEnd_;
  }
}

void Engine::Compact() {
  needsCompact_ = false;
  std::erase_if(components_, [](Component* c) { return c->dead_; });
  std::erase_if(frameSteps_, [](Component* c) { return c->dead_; });
  std::erase_if(lateSteps_, [](Component* c) { return c->dead_; });
  std::erase_if(pendingStart_, [](Component* c) { return c->dead_; });
  for (auto& [type, list] : registry_) std::erase_if(list, [](Component* c) { return c->dead_; });
}

// --- component ----------------------------------------------------------

Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) object_->engine().UpdateActivation(*this);
}

bool Component::IsActiveAndEnabled() const { return !dead_ && enabled_ && object_->activeInHierarchy(); }

bool Component::IsDestroyed() const { return dead_ || object_->destroyed(); }

const Operation* Component::FindOperation(std::string_view name) const {
  for (const Operation& op : Operations())
    if (op.name == name) return &op;
  return nullptr;
}

}  // namespace wm
