#pragma once
// Object templates: a named recipe that builds a fresh object tree.
// Engine::Instantiate makes the tree's root as the last child of a parent,
// names it after the template followed by the suffix "(Clone)" (so overlays
// can be found again by the template's name as a prefix), runs the recipe,
// and then the copies' OnCreate steps.
#include <functional>
#include <string>

namespace wm {

class SceneObject;

struct Prefab {
  std::string name;
  std::function<void(SceneObject& root)> build;
};

inline constexpr const char* kCloneSuffix = "(Clone)";

}  // namespace wm
