/*
 * Simulates bursts of particles that are thrown upward and then slowed by drag and pulled by
 * gravity. Awake only notes that a burst is wanted; the next Update plays it and then ages and
 * moves what is in flight. Play can also be called directly and adds to the same list. The random
 * generator is seeded at the first burst and carries on from there, so later bursts differ from
 * the first but repeat from run to run.
 */
#include "host/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "host/ui/UiFields.h"

namespace host {

namespace {
const std::vector<Color>& ConfettiPalette() {
    static const std::vector<Color> palette{{0.98f, 0.33f, 0.36f, 1}, {1.0f, 0.80f, 0.22f, 1},
                                            {0.30f, 0.78f, 0.42f, 1}, {0.25f, 0.60f, 0.98f, 1},
                                            {0.72f, 0.42f, 0.95f, 1}, {1.0f, 0.55f, 0.20f, 1}};
    return palette;
}
}  // namespace

void ParticleSystem::ReadFields(FieldReader& reader) {
    reader.Read("burstCount", burstCount);
    reader.Read("lifetime", lifetime);
    reader.Read("lifetimeVariation", lifetimeVariation);
    reader.Read("startSpeed", startSpeed);
    reader.Read("speedVariation", speedVariation);
    reader.Read("spreadAngle", spreadAngle);
    reader.Read("gravity", gravity);
    reader.Read("drag", drag);
    reader.Read("startSize", startSize);
    reader.Read("sizeVariation", sizeVariation);
    detail::ReadEnum(reader, "shape", shape, std::array<std::string_view, 2>{"Confetti", "Circle"});
    reader.Read("playOnAwake", playOnAwake);
    reader.Read("fadeOut", fadeOut);
    reader.Read("randomSeed", randomSeed);
    if (const nlohmann::json* list = reader.Raw("colors")) {
        if (!list->is_array())
            reader.Fail("colors", "expected a list of colours");
        std::vector<Color> read;
        for (const nlohmann::json& element : *list) {
            const auto color = detail::ParseColor(element);
            if (!color)
                reader.Fail("colors", "not a colour: " + element.dump());
            read.push_back(*color);
        }
        // Replaces the whole list. An empty list in the template leaves colors empty, which Play
        // takes as the confetti palette.
        colors = std::move(read);
    }
}

void ParticleSystem::Awake() {
    pendingPlay_ = playOnAwake;
}

void ParticleSystem::Play() {
    if (!seeded_) {
        random_.seed(static_cast<uint32_t>(randomSeed));
        seeded_ = true;
    }
    const std::vector<Color>& palette = colors.empty() ? ConfettiPalette() : colors;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Scales a value by a random factor within 1 plus or minus the fraction: speed 1400 with 0.5
    // gives 700 to 2100.
    auto vary = [&](float value, float fraction) {
        return value * (1 + fraction * (unit(random_) * 2 - 1));
    };
    const float halfSpread = glm::radians(spreadAngle) * 0.5f;
    for (int i = 0; i < burstCount; ++i) {
        Particle p;
        const float angle = (unit(random_) * 2 - 1) * halfSpread;
        const float speed = vary(startSpeed, speedVariation);
        // Angle 0 points along the node's y and positive angles lean towards negative x. A spread
        // of 90 gives up to 45 degrees to either side.
        p.velocity = Vec3(-std::sin(angle), std::cos(angle), 0) * speed;
        // The floor keeps the lifetime above zero, since AlphaOf divides by it.
        p.lifetime = std::max(0.05f, vary(lifetime, lifetimeVariation));
        p.size = std::max(0.0f, vary(startSize, sizeVariation));
        p.rotation = unit(random_) * 360.0f;
        p.spin = (unit(random_) * 2 - 1) * 540.0f;
        // The modulo keeps the index in range should the product reach the palette's size.
        p.color = palette[static_cast<size_t>(unit(random_) * static_cast<float>(palette.size())) %
                          palette.size()];
        particles_.push_back(p);
    }
}

float ParticleSystem::AlphaOf(const Particle& p) const {
    if (!fadeOut)
        return p.color.a;
    // The share of life left, tripled and clamped, stays at 1 until a third remains: age 1.5 of
    // 1.8 leaves about 0.167, so half the alpha.
    const float left = 1 - p.age / p.lifetime;
    return p.color.a * std::clamp(left * 3.0f, 0.0f, 1.0f);
}

void ParticleSystem::Update() {
    if (pendingPlay_) {
        pendingPlay_ = false;
        Play();
    }
    const float dt = Runtime().Time().deltaTime;
    if (dt <= 0 || particles_.empty())
        return;
    // Drag 1.2 over 0.05 seconds keeps 0.94 of the velocity. The floor at 0 stops a long frame
    // from turning the particles back.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the move below already uses this frame's gravity
        // and drag.
        p.velocity.y += gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Done after the step, so the particles left for drawing are all younger than their lifetime.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace host
