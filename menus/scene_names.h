#pragma once
// The names the two scenes are registered under (scenes/scenes.cpp builds them).
namespace wm {

inline constexpr const char* kMainScene = "MainScene";
inline constexpr const char* kPlayScene = "PlayScene";

}  // namespace wm
