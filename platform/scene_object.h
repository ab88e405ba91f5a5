#pragma once
// Scene objects: named nodes of the scene graph that carry components.
//
// Coordinates: world units are design pixels of the 720 x 1280 portrait
// screen, origin at the screen centre, y growing upwards. Children are drawn
// in sibling order (a later sibling over an earlier one).
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace wm {

class Button;
class Engine;
class FadeGroup;
class Image;
class ParticleEmitter;
class RectClip;
class Text;

class SceneObject {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name);

  // --- activity ---------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  /// True once Destroy or DestroyImmediate was called on it or an ancestor.
  bool destroyed() const { return destroyed_; }

  // --- hierarchy --------------------------------------------------------
  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return children_[i].get(); }
  /// Position among the parent's children, from 0.
  int siblingIndex() const;
  /// Moves the object to position `index` among its siblings (clamped).
  void SetSiblingIndex(int index);
  /// Re-parents the object as the last child of `newParent`. With
  /// `keepWorld`, its world position, scale and rotation stay as they were.
  void SetParent(SceneObject* newParent, bool keepWorld = true);
  /// Finds a direct child by name, or a descendant by a path "a/b/c".
  SceneObject* FindChild(std::string_view path) const;
  /// Goes up whenever an object anywhere below this one is added, removed,
  /// moved among its siblings or renamed: what FindChild found from here
  /// is still what it would find while this stays the same.
  uint64_t treeVersion() const { return treeVersion_; }
  bool IsDescendantOf(const SceneObject* ancestor) const;

  // --- transform --------------------------------------------------------
  Vec3 localPosition{};
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about z, counter-clockwise

  Vec3 worldPosition() const;
  void SetWorldPosition(Vec3 world);
  /// World scale (product of the ancestors' scales) and rotation (sum).
  Vec2 worldScale() const;
  float worldRotation() const;
  /// Maps a point from this object's local space to world space and back.
  Vec3 LocalToWorld(Vec3 local) const;
  Vec3 WorldToLocal(Vec3 world) const;

  // --- layout rectangle -------------------------------------------------
  bool hasRect = false;
  Vec2 size{};            // width and height in local units
  Vec2 pivot{0.5f, 0.5f}; // where the local origin sits in the rectangle: 0,0 bottom-left, 1,1 top-right
  void SetRect(float w, float h) {
    hasRect = true;
    size = {w, h};
  }
  /// The rectangle in local units: left, bottom, right, top.
  struct Bounds {
    float left, bottom, right, top;
  };
  Bounds LocalBounds() const;
  /// Whether a world point lies inside the rectangle (rotation ignored).
  bool ContainsWorldPoint(Vec3 world) const;

  // --- components -------------------------------------------------------
  /// Adds a component. While a template copy or a scene is being built, its
  /// OnCreate runs when the build is complete; otherwise at once.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned));
    return ref;
  }
  /// The component as a T (or derived), or null. For a final T the exact
  /// type decides, which costs a fraction of a failing dynamic_cast; the
  /// searches of the hot paths (tiles, images, fades) ask for final types.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
  }
  /// The first component of type T (or derived) on this object, or null.
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->dead_) return t;
    return nullptr;
  }
  /// The first T on this object or its descendants, depth first in sibling
  /// order; inactive descendants are searched only with `includeInactive`.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = Get<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Every T on this object and its descendants, depth first.
  template <class T>
  void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->dead_) out.push_back(t);
    for (auto& ch : children_) ch->GetAllInChildren<T>(out, includeInactive);
  }
  /// The first T on this object or its ancestors.
  template <class T>
  T* GetInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->Get<T>()) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }
  /// The components that drawing reads: the first of each kind on the
  /// object, noted as they are attached, so that the drawing walk makes no
  /// type check per object and frame.
  struct DrawParts {
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Button* button = nullptr;  // or a component derived from it
    const ParticleEmitter* particles = nullptr;
    const FadeGroup* fade = nullptr;
    const RectClip* clip = nullptr;
  };
  const DrawParts& drawParts() const { return drawParts_; }

 private:
  friend class Engine;
  friend class Component;
  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshActiveInHierarchy(bool parentActive);
  std::unique_ptr<SceneObject> DetachFromParent();
  void AdoptChild(std::unique_ptr<SceneObject> child);
  /// The children of this object changed: its tree version and its
  /// ancestors' go up.
  void ChildrenChanged();

  Engine* engine_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  DrawParts drawParts_;
  uint64_t treeVersion_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once attached under a loaded scene root
  bool destroyed_ = false;
  bool isSceneRoot_ = false;
};

}  // namespace wm
