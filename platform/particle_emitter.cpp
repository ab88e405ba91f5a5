#include "platform/particle_emitter.h"

#include <cmath>
#include <numbers>

#include "platform/engine.h"

namespace wm {

void ParticleEmitter::Play() {
  ++playCount;
  lastPlayedColor = startColor;
  // The spread uses a fixed pattern, not the shared generator: particles are
  // decoration and must not shift the board's random sequence.
  for (int i = 0; i < burstCount; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f * static_cast<float>(playCount % 2)) /
                    static_cast<float>(burstCount);
    const float s = speed * (0.6f + 0.4f * static_cast<float>((i * 7) % 5) / 4.0f);
    particles_.push_back({{0, 0}, {std::cos(a) * s, std::sin(a) * s}, 0, lifetime, startColor});
  }
}

void ParticleEmitter::OnFrame() {
  if (particles_.empty()) return;
  const float dt = engine().frameTime();
  for (auto& p : particles_) {
    p.age += dt;
    p.pos = p.pos + p.vel * dt;
    p.vel = p.vel * 0.92f;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace wm
