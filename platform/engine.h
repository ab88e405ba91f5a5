#pragma once
// The engine: owns the scenes, runs the frame loop and offers the services
// (random generator, preferences, pointer input, audio, ads) to components.
//
// One frame (Step), in this exact order — docs/architecture.md explains why:
//   1. input events (queued pointer events are delivered)
//   2. first-frame steps of components not yet started (repeated until no new
//      component qualifies, so tiles made by a spawner's first frame start too)
//   3. per-frame steps (OnFrame), components in creation order
//   4. frame tasks that are due
//   5. animation controllers: time, animation events, transitions, tracks
//   6. late-frame steps (OnLateFrame)
//   7. end-of-frame destruction, then a pending scene load
//   8. layout, then drawing (by the backend, outside Step)
// Components created during steps 3-6 get their first-frame step at step 2 of
// the next frame, before their first per-frame step.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component_slots.h"
#include "platform/notices.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/task.h"

namespace wm {

class Preferences;
class PointerInput;
class AudioService;
class AdsService;
class Animator;
struct Prefab;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- scenes -----------------------------------------------------------
  using SceneBuilder = std::function<void(Engine&, SceneObject& sceneRoot)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  /// Single-scene load: everything but the survivors is replaced. Inside a
  /// frame the load happens at the end of that frame; outside, at once.
  void LoadScene(const std::string& name);
  const std::string& activeSceneName() const { return activeSceneName_; }
  /// The invisible root of the active scene; its children are the scene's root objects.
  SceneObject& sceneRoot() { return *sceneRoot_; }
  /// The root under which survivors of scene loads live.
  SceneObject& persistentRoot() { return *persistentRoot_; }
  /// Number of scene loads so far.
  int sceneLoadCount() const { return sceneLoads_; }

  // --- objects ----------------------------------------------------------
  /// Makes an empty object as the last child of `parent` (or a root object of the active scene).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Builds a fresh copy of the template as the last child of `parent`; the
  /// copies' OnCreate steps run before it returns.
  SceneObject& Instantiate(const Prefab& prefab, SceneObject& parent);
  /// Marks the object destroyed now; it is removed at the end of the frame.
  void Destroy(SceneObject& object);
  /// Removes the object (and its subtree) at once.
  void DestroyImmediate(SceneObject& object);
  /// Moves a root-level object under the persistent root, so scene loads keep it.
  void DontDestroyOnLoad(SceneObject& object);
  /// Objects made inside a BuildScope run their OnCreate steps when the
  /// outermost scope ends, in depth-first sibling order.
  class BuildScope {
   public:
    explicit BuildScope(Engine& e);
    ~BuildScope();
    /// Ends the scope; the outermost one runs the creation hooks (which may throw).
    void Finish();
   private:
    Engine& e_;
    bool finished_ = false;
  };

  /// Active components of exact type T in the loaded scenes (survivors
  /// first), in creation order, or of any type that is found also as T
  /// (Component::FoundAlsoAs). "Active" means on an object active in
  /// hierarchy; the component's own enabled flag is not consulted.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    auto it = registry_.find(std::type_index(typeid(T)));
    if (it == registry_.end()) return out;
    for (Component* c : it->second)
      if (!c->dead_ && c->object().activeInHierarchy()) out.push_back(static_cast<T*>(c));
    return out;
  }
  template <class T>
  T* Find() const {
    auto it = registry_.find(std::type_index(typeid(T)));
    if (it == registry_.end()) return nullptr;
    for (Component* c : it->second)
      if (!c->dead_ && c->object().activeInHierarchy()) return static_cast<T*>(c);
    return nullptr;
  }
  /// Which component holds which id (weak handles look them up here).
  const ComponentSlots& componentSlots() const { return slots_; }

  /// Like FindAll, also on inactive objects (audio muting needs every source).
  template <class T>
  std::vector<T*> FindAllIncludingInactive() const {
    std::vector<T*> out;
    auto it = registry_.find(std::type_index(typeid(T)));
    if (it == registry_.end()) return out;
    for (Component* c : it->second)
      if (!c->dead_) out.push_back(static_cast<T*>(c));
    return out;
  }

  // --- time -------------------------------------------------------------
  /// Runs one frame with the given frame time in seconds.
  void Step(float frameTime);
  /// Duration of the current frame in seconds.
  float frameTime() const { return frameTime_; }
  double time() const { return time_; }
  uint64_t frameCount() const { return frameCount_; }
  bool inFrame() const { return inFrame_; }

  // --- services ---------------------------------------------------------
  Random& random() { return random_; }
  Preferences& prefs();
  void SetPrefs(std::unique_ptr<Preferences> prefs);
  PointerInput& pointer() { return *pointer_; }
  AudioService& audio();
  /// Replaces the audio service; the new one takes over the old one's mute (the sound setting).
  void SetAudio(std::unique_ptr<AudioService> audio);
  AdsService& ads();
  void SetAds(std::unique_ptr<AdsService> ads);
  /// What the player must be told on screen (see platform/notices.h).
  Notices& notices() { return notices_; }
  /// Screen width in pixels as the platform reports it.
  int screenWidthPixels = 720;

  /// Called after every frame's logic (before drawing): lets the app observe
  /// the frame (invariant checks, recording).
  std::function<void(Engine&)> afterFrame;

 private:
  friend class SceneObject;
  friend class Component;
  struct TaskEntry {
    Component* owner;
    Task::Handle handle;
    float remaining = 0;
    uint64_t startFrame = 0;
    bool running = false;
    bool cancelled = false;
  };
  void Register(Component* c);
  void OnComponentAttached(Component* c);
  void RunCreation(const std::vector<Component*>& list);
  void ActivationChanged(SceneObject& root);
  void UpdateActivation(Component& c);
  void Unpark(Component& c);
  void KillSubtree(SceneObject& o);
  void StartTask(Component& owner, Task task);
  void StopTasks(Component& owner);
  void RunTasks();
  void ResumeTask(TaskEntry& t);
  void FlushDestroyed();
  void DoLoadScene(const std::string& name);
  void RunFirstFramesAll();
  void Compact();

  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<SceneObject> persistentRoot_;
  std::unique_ptr<SceneObject> sceneRoot_;
  std::string activeSceneName_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  int sceneLoads_ = 0;
  int buildDepth_ = 0;
  std::vector<SceneObject*> pendingBuildRoots_;

  std::vector<Component*> components_;  // every live component, creation order
  ComponentSlots slots_;                // their ids; outlives the services, whose handles may ask it
  // The components whose OnFrame / OnLateFrame may do something, creation
  // order; one whose base step ran once leaves its list at the end of the frame.
  std::vector<Component*> frameSteps_;
  std::vector<Component*> lateSteps_;
  bool pruneSteps_ = false;
  size_t frameStepsEnd_ = 0;  // the per-frame loop's end: the steps there when it began
  size_t lateStepsEnd_ = 0;
  // Created, first-frame step not yet run, in creation order; those not
  // activated at the end of a pass are parked (out of it) until activated.
  std::vector<Component*> pendingStart_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;  // destroyed, freed at the end of the frame
  std::unordered_map<std::type_index, std::vector<Component*>> registry_;
  std::vector<std::unique_ptr<TaskEntry>> tasks_;
  std::vector<SceneObject*> toDestroy_;
  uint64_t nextSequence_ = 1;
  bool needsCompact_ = false;

  float frameTime_ = 1.0f / 60.0f;
  double time_ = 0;
  uint64_t frameCount_ = 0;
  bool inFrame_ = false;
  Random random_;
  Notices notices_;
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<PointerInput> pointer_;
  std::unique_ptr<AudioService> audio_;
  std::unique_ptr<AdsService> ads_;
};

}  // namespace wm
