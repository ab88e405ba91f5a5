#pragma once
// Registers "MainScene" and "PlayScene" with the engine.
#include "menus/scene_names.h"

namespace wm {

class Engine;

void RegisterScenes(Engine& engine);

/// Builders, exposed for tests.
class SceneObject;
void BuildPlayScene(Engine& engine, SceneObject& root);
void BuildMainScene(Engine& engine, SceneObject& root);

}  // namespace wm
