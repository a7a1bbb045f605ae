#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

struct Particle {
    Vec3 position{0, 0, 0};  // in the system's node space
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;  // degrees about the view axis
    float spin = 0;      // degrees per second
    Color color;
};

enum class ParticleShape { Confetti, Circle };

// Stands in for a particle effect: Play() throws one burst of particles from
// the node, which fly out, fall and fade. Units are the node's own: canvas
// units inside a canvas (the defaults suit a full-screen confetti burst
// there), world units on the board. Drawn by the UI or the board drawer.
class ParticleSystem : public Component {
  public:
    int burstCount = 60;
    float lifetime = 1.8f;
    float lifetimeVariation = 0.3f;  // fraction
    float startSpeed = 1400;
    float speedVariation = 0.5f;  // fraction
    float spreadAngle = 90;       // degrees, centred on the node's up
    float gravity = -2200;        // along the node's y, units per second squared
    float drag = 1.2f;            // velocity lost per second, as a fraction
    float startSize = 26;
    float sizeVariation = 0.4f;
    ParticleShape shape = ParticleShape::Confetti;
    std::vector<Color> colors;  // empty: a confetti palette
    bool playOnAwake = false;
    bool fadeOut = true;
    int randomSeed = 1;  // bursts are reproducible

    static constexpr std::string_view kTypeName = "ParticleSystem";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    // Adds one burst (a second burst adds to the first).
    void Play();
    // Stops emitting; particles in flight finish. There is no continuous
    // emission, so this only forgets a pending play-on-awake.
    void Stop() { pendingPlay_ = false; }
    void Clear() { particles_.clear(); }
    bool IsAlive() const { return !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Alpha of a particle now (fading over the last third of its life).
    float AlphaOf(const Particle& p) const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    std::vector<Particle> particles_;
    std::mt19937 random_;
    bool seeded_ = false;
    bool pendingPlay_ = false;
};

}  // namespace host
