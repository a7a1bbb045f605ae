#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Task.h"
#include "host/scene/Template.h"
#include "host/tween/Ease.h"
#include "puzzle/data/Random.h"

namespace host {
class Camera;
}

namespace Screens::Effects {

enum class ParticleType : int {
    Empty = 0,
    Gold = 1,
    Money = 2,
    ONE_BLOCK_DESTROY = 3,
    ONE_ROW_DESTROY = 4,
    CUSTOM_MOVE_BLOCK = 5,
};

// The reward fly-in: a burst of small icons (coins) flying along curved
// paths from a start point to a target, such as the money bar's coin. One
// shared instance, made from the template "UIParticleMoveMain" of the asset
// package under the pages' root. Icons are pooled: made in advance, added
// only when a burst needs more, never destroyed.
//
// Positions are world positions. Without an effect camera the world is the
// screen (screen-space UI, where world units are pixels); with one, the
// random bend of each curve is chosen in that camera's screen space.
class UIParticleMove : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "UIParticleMove";
    static constexpr const char* kTemplateName = "UIParticleMoveMain";

    // --- settings (from the template) ---
    // Bursts start only when it is set.
    std::string ResPath;
    // One flying icon: a node object written in the template, or
    // {"template": name} of the built-in resources.
    host::TemplateRef iconModel;
    // Parent of the icons; this node when unset.
    host::Node* ParentOfCurrency = nullptr;
    // Sprites of ONE_BLOCK_DESTROY, ONE_ROW_DESTROY and CUSTOM_MOVE_BLOCK in
    // that order; the other kinds keep the icon's own picture.
    std::string spMoney, spGold, spPorp;
    int MinIcon = 1;
    int MaxIcon = 10;
    // Largest random offset of a curve's middle point, in screen pixels.
    float Range = 0;
    // Nominal flight time, and the largest random change of one flight's time.
    float TimeToCollect = 1;
    float CoinFlyInteral = 0.01f;
    // Wait before a burst starts (when above 0).
    float WaitTime = 0;
    // The ease of a flight; linear when it has no keys.
    host::Curve FlyCur;
    int SegmentNum = 15;
    int InstansCount = 10;
    float iconMinScale = 100;
    float iconMaxScale = 200;
    // Optional markers: where icons wait, and a target for kinds without one.
    host::Node* StartRect = nullptr;
    host::Node* TargetRect = nullptr;
    // When the first icon of a burst arrives, and when a burst has ended.
    std::function<void()> FirstFlyTargetHandler;
    std::function<void()> callBack;
    // The last requested count.
    int Count = 10;

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // The shared instance, made on first call; every call forgets the
    // registered targets and remembers `effectCamera`. Nothing when the
    // template cannot be loaded or carries no UIParticleMove.
    static host::Task<UIParticleMove*> Create(host::Camera* effectCamera);
    // The live shared instance, if any.
    static UIParticleMove* Instance();

    // Where icons of `kind` fly to (replacing an older target); the Money
    // target is also the target of kinds without their own.
    void RegisterTarget(ParticleType kind, const host::Vec3& position);
    // Registers `to` for `kind`, makes `from` the start and starts a burst of
    // `count` icons (held to MinIcon..MaxIcon). `onDone` runs once, when the
    // first icon of the burst arrives.
    void Fly(ParticleType kind, int count, const host::Vec3& from, const host::Vec3& to,
             std::function<void()> onDone = {});

    // --- state, for the launch and tests ---
    size_t IdleCount() const { return idle_.size(); }
    // Every icon made so far, idle or flying, in the order they were made.
    const std::vector<host::Weak<host::Node>>& Icons() const { return icons_; }
    // The idle icon the next flight takes; null when none is idle.
    host::Node* NextIdleIcon() const;
    const host::Vec3& StartPosition() const { return start_; }
    std::optional<host::Vec3> TargetOf(ParticleType kind) const;
    // The sprite a flight of `kind` shows; empty: the icon's own picture.
    std::string SpriteOf(ParticleType kind) const;

  protected:
    void Awake() override;
    void Start() override;

  private:
    static host::Task<void> Burst(host::Weak<UIParticleMove> self, ParticleType kind, int count,
                                  host::Vec3 target, std::function<void()> onDone);
    static host::Task<void> Flight(host::Weak<UIParticleMove> self, host::Weak<host::Node> icon,
                                   host::Vec3 from, host::Vec3 to, float duration,
                                   std::string picture, std::function<void()> done);
    void CreateIcon();
    void StartFlight(int index, const host::Vec3& from, const host::Vec3& to,
                     const std::string& picture, std::function<void()> done);
    void Arrive(host::Node* icon, const std::function<void()>& done);
    host::Vec3 MiddlePoint(const host::Vec3& from);
    float Uniform(float low, float high);
    host::Node* IconParent() { return ParentOfCurrency ? ParentOfCurrency : &Node(); }

    std::map<ParticleType, host::Vec3> targets_;
    std::optional<host::Vec3> defaultTarget_;
    host::Vec3 start_{0, 0, 0};
    std::deque<host::Weak<host::Node>> idle_;
    std::vector<host::Weak<host::Node>> icons_;
    host::Weak<host::Camera> camera_;
    bool firstArrived_ = false;
    GamePlay::RandomSource random_;
};

}  // namespace Screens::Effects
