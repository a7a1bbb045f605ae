#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

// The shapes a stand-in animation can take, each a function of time applied
// on top of the node's rest state: Pulse grows the scale by `amount` and back,
// Tap shrinks it by `amount` and back, Bob moves y by ±amount, Spin turns
// about z by `amount` degrees per cycle, Blink lowers the alpha by `amount`.
enum class AnimationKind { Pulse, Tap, Bob, Spin, Blink };

struct AnimationClip {
    std::string name;
    AnimationKind kind = AnimationKind::Pulse;
    float duration = 0.6f;  // one cycle, seconds
    float amount = 0.1f;
    bool loop = true;
};

// Stands in for an animation controller: a few named clips, one playing at a
// time. Enabling it plays the default clip (looping ones run until stopped);
// disabling it stops and puts the node back as it was, which is how a warning
// pulse is switched on and off. Blink works on the image or text on the node,
// else on its canvas group.
class Animator : public Component {
  public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;  // empty: the first clip
    bool playOnEnable = true;
    float speed = 1;

    static constexpr std::string_view kTypeName = "Animator";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    // Starts `name` from its beginning; an unknown name logs and stops.
    void Play(std::string_view name);
    void Stop();
    bool IsPlaying() const { return playing_ != nullptr; }
    // Empty when nothing plays.
    std::string CurrentClip() const { return playing_ ? playing_->name : std::string(); }
    const AnimationClip* FindClip(std::string_view name) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void CaptureRest();
    void Restore();
    void Apply(float t);
    float RestAlpha() const;
    void SetAlpha(float alpha);

    const AnimationClip* playing_ = nullptr;
    float time_ = 0;
    bool hasRest_ = false;
    Vec3 restScale_{1, 1, 1};
    Vec3 restPosition_{0, 0, 0};
    Quat restRotation_{1, 0, 0, 0};
    float restAlpha_ = 1;
};

}  // namespace host
