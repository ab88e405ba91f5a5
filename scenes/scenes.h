#pragma once
// Registers "MainScene" and "PlayScene" with the engine.
namespace wm {

class Engine;

inline constexpr const char* kMainScene = "MainScene";
inline constexpr const char* kPlayScene = "PlayScene";

void RegisterScenes(Engine& engine);

/// Builders, exposed for tests.
class SceneObject;
void BuildPlayScene(Engine& engine, SceneObject& root);
void BuildMainScene(Engine& engine, SceneObject& root);

}  // namespace wm
