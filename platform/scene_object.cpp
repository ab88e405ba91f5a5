/*
 * Keeps the scene graph consistent: each node owns its children and holds a raw pointer back to
 * its parent, so every move updates both sides. Structural edits bump version counters from the
 * edited node up to the top, while activity is cached per node and refreshed downwards. World
 * position, scale and rotation are not cached but worked out by walking up the parents, stopping
 * before the scene root, whose transform does not affect its descendants. Re-parenting ties these
 * together: it reads the world values, moves the ownership, rewrites the local values, then
 * refreshes activity.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/affine.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/particle_emitter.h"
#include "platform/ui.h"

namespace wm {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetName(std::string name) {
  name_ = std::move(name);
  // FindChild matches names, so a rename counts as a change for lookups from the parent upwards;
  // those starting here are unaffected.
  if (parent_) parent_->ChildrenChanged();
}

void SceneObject::ChildrenChanged() {
  for (SceneObject* o = this; o; o = o->parent_) ++o->treeVersion_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Without a parent only a scene root can be active; a detached object stays inactive whatever
  // its own flag says.
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : isSceneRoot_;
  const bool before = activeInHierarchy_;
  RefreshActiveInHierarchy(parentActive);
  // The engine hears only of the top object, after the whole subtree is refreshed, and not when an
  // inactive parent hides the change.
  if (before != activeInHierarchy_) engine_->ActivationChanged(*this);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = activeSelf_ && parentActive;
  for (auto& ch : children_) ch->RefreshActiveInHierarchy(activeInHierarchy_);
}

int SceneObject::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const int from = siblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (from == to) return;
  auto owned = std::move(sib[from]);
  sib.erase(sib.begin() + from);
  // `to` is the final position: moving A to 2 in A B C D leaves B C D after the erase, then gives
  // B C A D.
  sib.insert(sib.begin() + to, std::move(owned));
  parent_->ChildrenChanged();
}

// Hands sole ownership to the caller: dropping the result destroys the object and its subtree. The
// parent's versions are bumped before parent_ is cleared, as the call goes through it.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
  assert(parent_ && "DetachFromParent: object has no parent");
  auto& sib = parent_->children_;
  for (auto it = sib.begin(); it != sib.end(); ++it) {
    if (it->get() == this) {
      auto owned = std::move(*it);
      sib.erase(it);
      parent_->ChildrenChanged();
      parent_ = nullptr;
      return owned;
    }
  }
  assert(false && "DetachFromParent: object missing from its parent's children");
  return nullptr;
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  ChildrenChanged();
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
  if (!newParent) newParent = &engine_->sceneRoot();
  if (newParent == parent_) {
    // Unity-style: re-parenting to the same parent moves the object last.
    SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
    return;
  }
  assert(!newParent->IsDescendantOf(this) && "SetParent: cannot parent an object under its own descendant");
  // Read before detaching, because these values are computed through the old parent chain.
  const Vec3 world = worldPosition();
  const Vec2 wscale = worldScale();
  const float wrot = worldRotation();
  auto owned = DetachFromParent();
  newParent->AdoptChild(std::move(owned));
  if (keepWorld) {
    const Vec2 ps = newParent->worldScale();
    // A world scale of 2 under a parent scaled by 4 becomes 0.5 locally. A parent scale of zero
    // cannot be divided by, so the world scale is used as it is.
    localScale.x = ps.x != 0 ? wscale.x / ps.x : wscale.x;
    localScale.y = ps.y != 0 ? wscale.y / ps.y : wscale.y;
    localRotation = wrot - newParent->worldRotation();
    SetWorldPosition(world);
  }
  const bool before = activeInHierarchy_;
  RefreshActiveInHierarchy(newParent->activeInHierarchy_);
  if (before != activeInHierarchy_) engine_->ActivationChanged(*this);
}

// An empty path returns this object and a trailing slash is ignored. Among children with equal
// names the first wins, with no backtracking if the rest of the path fails there.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

namespace {
LocalTransform Local(const SceneObject& o) { return {o.localPosition, o.localScale, o.localRotation}; }
}  // namespace

Vec3 SceneObject::LocalToWorld(Vec3 local) const {
  Vec3 p = local;
  for (const SceneObject* o = this; o && !o->isSceneRoot_; o = o->parent_) p = Local(*o).Apply(p);
  return p;
}

Vec3 SceneObject::WorldToLocal(Vec3 world) const {
  // Walk from the root down so the inverse transforms apply in order.
  const SceneObject* chain[64];
  int n = 0;
  for (const SceneObject* o = this; o && !o->isSceneRoot_ && n < 64; o = o->parent_) chain[n++] = o;
  Vec3 p = world;
  for (int i = n - 1; i >= 0; --i) p = Local(*chain[i]).Unapply(p);
  return p;
}

Vec3 SceneObject::worldPosition() const {
  // localPosition is already in the parent's space, so the object's own scale and rotation must
  // not be applied.
  return parent_ && !parent_->isSceneRoot_ ? parent_->LocalToWorld(localPosition) : localPosition;
}

void SceneObject::SetWorldPosition(Vec3 world) {
  localPosition = parent_ && !parent_->isSceneRoot_ ? parent_->WorldToLocal(world) : world;
}

Vec2 SceneObject::worldScale() const {
  Vec2 s{1, 1};
  for (const SceneObject* o = this; o && !o->isSceneRoot_; o = o->parent_) {
    s.x *= o->localScale.x;
    s.y *= o->localScale.y;
  }
  return s;
}

float SceneObject::worldRotation() const {
  float r = 0;
  for (const SceneObject* o = this; o && !o->isSceneRoot_; o = o->parent_) r += o->localRotation;
  return r;
}

SceneObject::Bounds SceneObject::LocalBounds() const {
  // With pivot 0.5, 0.5 and size 100 x 40 the edges are -50, -20, 50 and 20.
  const float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
  return {left, bottom, left + size.x, bottom + size.y};
}

bool SceneObject::ContainsWorldPoint(Vec3 world) const {
  if (!hasRect) return false;
  const Vec3 p = WorldToLocal(world);
  const Bounds b = LocalBounds();
  // The right and top edges are excluded, so rectangles that abut in the same local space do not
  // both claim a point on their shared edge.
  return p.x >= b.left && p.x < b.right && p.y >= b.bottom && p.y < b.top;
}

namespace {
/// Keeps `c` in `slot` when it is a T and the slot is still empty.
template <class T>
bool Note(const T*& slot, Component* c) {
  if (slot) return false;
  slot = SceneObject::As<T>(c);
  return slot != nullptr;
}
}  // namespace

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component* raw = c.get();
  DrawParts& d = drawParts_;
  (void)(Note(d.image, raw) || Note(d.text, raw) || Note(d.button, raw) || Note(d.particles, raw) ||
         Note(d.fade, raw) || Note(d.clip, raw));
  components_.push_back(std::move(c));
  // Called last, so the component already has its object and can be found through Get.
  engine_->OnComponentAttached(raw);
}

}  // namespace wm
