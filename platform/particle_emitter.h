#pragma once
// A particle burst. The game sets the start colour and plays it; the
// renderer draws the particles. `playCount` lets tests see what was played.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace wm {

class ParticleEmitter final : public Component {
 public:
  WM_COMPONENT(ParticleEmitter)
  Color startColor{};
  int burstCount = 10;      // particles per play
  float lifetime = 0.45f;   // seconds
  float speed = 260;        // design pixels per second
  float size = 16;          // design pixels
  void Play();

  int playCount = 0;
  Color lastPlayedColor{};

  struct Particle {
    Vec2 pos, vel;
    float age, life;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 protected:
  void OnFrame() override;

 private:
  std::vector<Particle> particles_;
};

}  // namespace wm
