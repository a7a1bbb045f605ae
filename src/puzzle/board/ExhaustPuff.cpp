/*
 * Loops a row of child nodes through a short puff animation while another node is active. Update
 * watches that node, calls Show when its state flips, and otherwise gives each child the look
 * LookAt computes for its phase. A null whileActive counts as inactive, so the puffs stay hidden.
 */
#include "puzzle/board/ExhaustPuff.h"

#include <algorithm>
#include <cmath>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/Template.h"

namespace GamePlay::Components {

namespace {

constexpr float kDrift = 0.9f;  // how far back a puff goes
constexpr float kRise = 0.3f;
constexpr float kStartScale = 0.45f;
constexpr float kEndScale = 1.5f;
constexpr float kStartAlpha = 0.85f;

}  // namespace

void ExhaustPuff::ReadFields(host::FieldReader& reader) {
    reader.ReadNode("whileActive", whileActive);
}

// At phase 0.5, out is 0.75: the puff is 0.675 back and 0.225 up, at scale 1.2375, while alpha,
// which falls linearly, is 0.425.
ExhaustPuff::Look ExhaustPuff::LookAt(float phase) {
    phase = std::clamp(phase, 0.0f, 1.0f);
    Look look;
    // Out fast, then drifting: an ease-out along the way.
    const float out = 1 - (1 - phase) * (1 - phase);
    look.offset = {0, kRise * out, -kDrift * out};
    look.scale = kStartScale + (kEndScale - kStartScale) * out;
    look.alpha = kStartAlpha * (1 - phase);
    return look;
}

void ExhaustPuff::Start() {
    Show(false);
}

void ExhaustPuff::Update() {
    const bool leaving = whileActive && whileActive->ActiveInHierarchy();
    if (leaving != shown_)
        Show(leaving);
    if (!leaving)
        return;
    time_ += Runtime().Time().deltaTime;
    const auto& children = Node().Children();
    const float count = static_cast<float>(std::max<size_t>(children.size(), 1));
    for (size_t i = 0; i < children.size(); ++i) {
        host::Node* puff = children[i].get();
        // Spreads the children evenly over the cycle: with three of them at 0.3 s, the phases are
        // 0.5, 0.83 and 0.17.
        const float phase = std::fmod(time_ / kCycleSeconds + static_cast<float>(i) / count, 1.0f);
        const Look look = LookAt(phase);
        puff->SetLocalPosition(look.offset);
        puff->SetLocalScale(host::Vec3(look.scale));
        if (auto* renderer = puff->GetComponent<host::MeshRenderer>()) {
            host::Color c = renderer->EffectiveColor(0, "_BaseColor");
            c.a = look.alpha;
            renderer->SetPropertyColor(0, "_BaseColor", c);
        }
    }
}

void ExhaustPuff::Show(bool on) {
    shown_ = on;
    // Restarting the clock makes each drive-off begin at the same phases.
    time_ = 0;
    for (const auto& child : Node().Children())
        child->SetActive(on);
}

}  // namespace GamePlay::Components
