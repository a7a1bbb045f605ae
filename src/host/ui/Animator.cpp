/*
 * Plays one named clip at a time by writing a node's scale, position, rotation or alpha. Play
 * snapshots the node's rest values, Update advances time_ and hands Apply a phase within the
 * cycle, and Apply computes from the snapshot instead of the current value, so nothing accumulates
 * across frames. Stop writes the snapshot back; disabling and the end of a non-looping clip both
 * go through it.
 */
#include "host/ui/Animator.h"

#include <cmath>
#include <numbers>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/UiFields.h"

namespace host {

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// 0 at the ends of a cycle, 1 in its middle: a smooth there-and-back.
float Wave(float phase) {
    return 0.5f - 0.5f * std::cos(kTau * phase);
}
}  // namespace

void Animator::ReadFields(FieldReader& reader) {
    reader.Read("defaultClip", defaultClip);
    reader.Read("playOnEnable", playOnEnable);
    reader.Read("speed", speed);
    // Without a "clips" entry the existing list stays; with one it is replaced whole, not merged.
    if (!reader.Has("clips"))
        return;
    std::vector<AnimationClip> read(reader.ListSize("clips"));
    reader.ReadList("clips", [&](FieldReader& element, size_t i) {
        AnimationClip& clip = read[i];
        element.Read("name", clip.name);
        detail::ReadEnum(element, "kind", clip.kind,
                         std::array<std::string_view, 5>{"Pulse", "Tap", "Bob", "Spin", "Blink"});
        element.Read("duration", clip.duration);
        element.Read("amount", clip.amount);
        element.Read("loop", clip.loop);
    });
    clips = std::move(read);
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    for (const AnimationClip& clip : clips) {
        if (clip.name == name)
            return &clip;
    }
    return nullptr;
}

void Animator::Play(std::string_view name) {
    const AnimationClip* clip = FindClip(name);
    if (!clip) {
        log::Warning("Animator on '{}' has no clip '{}'", Node().Name(), name);
        Stop();
        return;
    }
    // The old clip's offset has to come off before the new snapshot is taken. Captured at the peak
    // of a Pulse with amount 0.1, a rest scale of 1 would become 1.1 and grow with further
    // restarts.
    if (playing_)
        Restore();
    CaptureRest();
    playing_ = clip;
    time_ = 0;
}

void Animator::Stop() {
    // Restore picks the property from playing_->kind, so it must run before playing_ is cleared.
    if (playing_)
        Restore();
    playing_ = nullptr;
    time_ = 0;
}

void Animator::OnEnable() {
    if (!playOnEnable || clips.empty())
        return;
    Play(defaultClip.empty() ? std::string_view(clips.front().name)
                             : std::string_view(defaultClip));
}

void Animator::OnDisable() {
    Stop();
}

void Animator::Update() {
    if (!playing_)
        return;
    time_ += Runtime().Time().deltaTime * speed;
    // The floor keeps a zero or negative duration out of the fmod and division below.
    const float duration = playing_->duration > 1e-4f ? playing_->duration : 1e-4f;
    if (!playing_->loop && time_ >= duration) {
        Stop();
        return;
    }
    // Looping wraps here: with duration 0.6 and time_ 1.5, the remainder 0.3 gives phase 0.5.
    Apply(std::fmod(time_, duration) / duration);
}

void Animator::CaptureRest() {
    auto& node = Node();
    restScale_ = node.LocalScale();
    restPosition_ = node.LocalPosition();
    restRotation_ = node.LocalRotation();
    restAlpha_ = RestAlpha();
    hasRest_ = true;
}

void Animator::Restore() {
    if (!hasRest_ || !playing_)
        return;
    auto& node = Node();
    // Writes back just the property this kind animates, so changes made elsewhere to the others
    // during play survive.
    switch (playing_->kind) {
        case AnimationKind::Pulse:
        case AnimationKind::Tap:
            node.SetLocalScale(restScale_);
            break;
        case AnimationKind::Bob:
            node.SetLocalPosition(restPosition_);
            break;
        case AnimationKind::Spin:
            node.SetLocalRotation(restRotation_);
            break;
        case AnimationKind::Blink:
            SetAlpha(restAlpha_);
            break;
    }
}

void Animator::Apply(float phase) {
    auto& node = Node();
    const float amount = playing_->amount;
    switch (playing_->kind) {
        case AnimationKind::Pulse:
            node.SetLocalScale(restScale_ * (1 + amount * Wave(phase)));
            break;
        case AnimationKind::Tap:
            node.SetLocalScale(restScale_ *
                               (1 - amount * std::sin(std::numbers::pi_v<float> * phase)));
            break;
        case AnimationKind::Bob:
            node.SetLocalPosition(restPosition_ + Vec3(0, amount * std::sin(kTau * phase), 0));
            break;
        // An amount of 360 loops seamlessly, while 90 jumps back to the rest rotation at each
        // wrap.
        case AnimationKind::Spin:
            node.SetLocalRotation(restRotation_ * QuatFromEuler({0, 0, amount * phase}));
            break;
        case AnimationKind::Blink:
            SetAlpha(restAlpha_ * (1 - amount * Wave(phase)));
            break;
    }
}

// Looks for a Graphic before a CanvasGroup, as SetAlpha does. The order must match in both, or the
// alpha captured from one would be written to the other.
float Animator::RestAlpha() const {
    if (auto* graphic = Node().GetComponent<Graphic>())
        return graphic->color.a;
    if (auto* group = Node().GetComponent<CanvasGroup>())
        return group->alpha;
    return 1;
}

void Animator::SetAlpha(float alpha) {
    if (auto* graphic = Node().GetComponent<Graphic>()) {
        graphic->color.a = alpha;
    } else if (auto* group = Node().GetComponent<CanvasGroup>()) {
        group->alpha = alpha;
    }
}

}  // namespace host
