/*
 * Flies bursts of pooled icons from a start point to a target, using one shared effect object
 * built on demand from a template. Create loads and publishes that object; Awake and Start prepare
 * its random stream and its pool. Fly stores the endpoints and starts Burst, which takes icons
 * from the front of idle_ and starts a Flight for each. A finished path ends in Arrive, which runs
 * the arrival actions and puts the icon back at the end of idle_. The coroutines hold weak
 * references, because the effect or an icon can be destroyed while they wait.
 */
#include "screens/effects/UIParticleMove.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "framework/core/Nectra.h"
#include "framework/page/PageManager.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/tween/Tweens.h"
#include "host/ui/Image.h"
#include "screens/effects/FlyPath.h"

namespace Screens::Effects {

namespace {

// The flights' own random stream, apart from the board's.
constexpr uint64_t kEffectStream = 0x5E1F1EC7ull;
// Catmull-Rom samples per path segment of a flight.
constexpr int kPathResolution = 10;

// Weak, so the effect's node can be destroyed by its owner. IsLive then turns false and the next
// Create builds a new one.
host::Weak<UIParticleMove>& SharedInstance() {
    static host::Weak<UIParticleMove> instance;
    return instance;
}

// A curve written as [{"time", "value", "inTangent", "outTangent"}, ...] or
// [[time, value, inTangent, outTangent], ...].
void ReadCurve(host::FieldReader& reader, std::string_view key, host::Curve& out) {
    const nlohmann::json* raw = reader.Raw(key);
    if (!raw)
        return;
    if (!raw->is_array())
        reader.Fail(key, "expected a list of keys");
    std::vector<host::Keyframe> keys;
    for (const auto& k : *raw) {
        host::Keyframe key_;
        // The tangents are optional: [0.5, 1] gets 0 for both, and [0.5, 1, 2] gets an in-tangent
        // of 2 and an out-tangent of 0.
        if (k.is_array() && k.size() >= 2 && k.size() <= 4) {
            for (const auto& v : k) {
                if (!v.is_number())
                    reader.Fail(key, "a key's values must be numbers");
            }
            key_.time = k[0].get<float>();
            key_.value = k[1].get<float>();
            key_.inTangent = k.size() > 2 ? k[2].get<float>() : 0.0f;
            key_.outTangent = k.size() > 3 ? k[3].get<float>() : 0.0f;
        } else if (k.is_object()) {
            // A member left out of the object keeps the Keyframe's default.
            auto number = [&](const char* name, float& to) {
                if (auto it = k.find(name); it != k.end()) {
                    if (!it->is_number())
                        reader.Fail(key, std::string("a key's ") + name + " must be a number");
                    to = it->get<float>();
                }
            };
            number("time", key_.time);
            number("value", key_.value);
            number("inTangent", key_.inTangent);
            number("outTangent", key_.outTangent);
        } else {
            reader.Fail(key, "expected a key object or [time, value, in, out]");
        }
        keys.push_back(key_);
    }
    // Assigned only after the whole list has been read. An empty list gives a curve without keys,
    // which Flight replaces with linear easing.
    out = host::Curve(std::move(keys));
}

}  // namespace

void UIParticleMove::ReadFields(host::FieldReader& reader) {
    reader.Read("ResPath", ResPath);
    // Two forms are accepted: an object with a "template" member refers to a template by name, and
    // any other object is itself the model. A null leaves iconModel as it was.
    if (const nlohmann::json* model = reader.Raw("iconModel")) {
        if (model->is_object() && model->contains("template")) {
            reader.Read("iconModel", iconModel);
        } else if (model->is_object()) {
            // Written in place: a template of its own, kept by this component.
            iconModel = std::make_shared<host::TemplateData>(
                host::TemplateData{std::string(kTemplateName) + "/iconModel", *model});
        } else if (!model->is_null()) {
            reader.Fail("iconModel", "expected a node object or {\"template\": name}");
        }
    }
    reader.ReadNode("ParentOfCurrency", ParentOfCurrency);
    reader.Read("spMoney", spMoney);
    reader.Read("spGold", spGold);
    reader.Read("spPorp", spPorp);
    reader.Read("MinIcon", MinIcon);
    reader.Read("MaxIcon", MaxIcon);
    reader.Read("Range", Range);
    reader.Read("TimeToCollect", TimeToCollect);
    reader.Read("CoinFlyInteral", CoinFlyInteral);
    reader.Read("WaitTime", WaitTime);
    ReadCurve(reader, "FlyCur", FlyCur);
    reader.Read("SegmentNum", SegmentNum);
    reader.Read("InstansCount", InstansCount);
    reader.Read("iconMinScale", iconMinScale);
    reader.Read("iconMaxScale", iconMaxScale);
    reader.ReadNode("StartRect", StartRect);
    reader.ReadNode("TargetRect", TargetRect);
    reader.Read("Count", Count);
}

host::Task<UIParticleMove*> UIParticleMove::Create(host::Camera* effectCamera) {
    // Taken before the load is awaited: the camera may be destroyed meanwhile, and a raw pointer
    // would then dangle.
    host::Weak<host::Camera> camera(effectCamera);
    if (!SharedInstance().IsLive()) {
        auto load = Tessora::Nectra::LoadAsync<host::TemplateData>(kTemplateName);
        host::TemplateRef templ = co_await load;
        // Another Create may have finished while this one loaded.
        if (!SharedInstance().IsLive()) {
            if (!templ) {
                host::log::Error(
                    "UIParticleMove: no template '{}' in the asset package; the "
                    "reward fly-in stays off",
                    kTemplateName);
                co_return nullptr;
            }
            host::Node* root = nullptr;
            if (auto* pages = Tessora::Page::PageManager::Instance())
                root = pages->GetRoot();
            if (!root) {
                host::log::Warning(
                    "UIParticleMove: the pages have no root yet; '{}' is made as "
                    "a root object",
                    kTemplateName);
            }
            host::Node* node = nullptr;
            try {
                node = host::Runtime::Current().Templates().Instantiate(templ, root);
            } catch (const std::exception& e) {
                host::log::Error(
                    "UIParticleMove: building '{}' failed: {}; the reward fly-in "
                    "stays off",
                    kTemplateName, e.what());
                co_return nullptr;
            }
            node->SetName(kTemplateName);
            auto* effect = node->GetComponent<UIParticleMove>();
            if (!effect) {
                host::log::Error(
                    "UIParticleMove: template '{}' has no UIParticleMove; the "
                    "reward fly-in stays off",
                    kTemplateName);
                // The node is already in the scene, so it has to be removed or each failed attempt
                // would leave one behind.
                node->Destroy();
                co_return nullptr;
            }
            // Published only once the component is known to exist, so Instance never returns a
            // half-built effect.
            SharedInstance() = effect;
        }
    }
    UIParticleMove* instance = SharedInstance().Get();
    // Done for a reused effect too: targets registered before this call are forgotten and must be
    // registered again. Icons already in the air are not affected, since each Flight holds its own
    // copy of the destination.
    instance->targets_.clear();
    instance->defaultTarget_.reset();
    instance->camera_ = camera;
    co_return instance;
}

UIParticleMove* UIParticleMove::Instance() {
    return SharedInstance().IsLive() ? SharedInstance().Get() : nullptr;
}

void UIParticleMove::Awake() {
    // The XOR ties this stream to the master seed yet gives it a different seed. The same master
    // seed repeats the same effect draws.
    random_.Seed(GamePlay::Random::MasterSeed() ^ kEffectStream);
    start_ = StartRect ? StartRect->Position() : Node().Position();
}

void UIParticleMove::Start() {
    if (!iconModel)
        host::log::Error("UIParticleMove ResPath Error");
    // Fills the pool in advance; Burst adds more when a burst needs them. Without a model each
    // pass logs an error and adds nothing.
    for (int i = 0; i < InstansCount; ++i)
        CreateIcon();
}

void UIParticleMove::CreateIcon() {
    if (!iconModel) {
        host::log::Error("particle model is null");
        return;
    }
    host::Node* icon = Runtime().Templates().Instantiate(iconModel, IconParent());
    icon->SetLocalScale(host::Vec3(iconMaxScale));
    icon->SetPosition(start_);
    // Stays hidden until Flight activates it.
    icon->SetActive(false);
    // icons_ keeps a reference to each icon made, while idle_ lists only those not in flight.
    icons_.emplace_back(icon);
    idle_.emplace_back(icon);
}

// Looks at the front without taking it. Null means either an empty queue or a front icon that has
// been destroyed.
host::Node* UIParticleMove::NextIdleIcon() const {
    return idle_.empty() ? nullptr : idle_.front().Get();
}

void UIParticleMove::RegisterTarget(ParticleType kind, const host::Vec3& position) {
    targets_[kind] = position;
    // The Money target doubles as the fallback for kinds that have none of their own; see
    // TargetOf.
    if (kind == ParticleType::Money)
        defaultTarget_ = position;
}

// Tries the kind's own target, then the Money target, then the current position of TargetRect. If
// only Money was registered, at (1, 2, 0), a query for ONE_ROW_DESTROY also returns (1, 2, 0).
std::optional<host::Vec3> UIParticleMove::TargetOf(ParticleType kind) const {
    if (auto it = targets_.find(kind); it != targets_.end())
        return it->second;
    if (defaultTarget_)
        return defaultTarget_;
    if (TargetRect)
        return TargetRect->Position();
    return std::nullopt;
}

// An empty result tells Flight to leave the icon's picture as it is.
std::string UIParticleMove::SpriteOf(ParticleType kind) const {
    switch (kind) {
        case ParticleType::ONE_BLOCK_DESTROY:
            return spMoney;
        case ParticleType::ONE_ROW_DESTROY:
            return spGold;
        case ParticleType::CUSTOM_MOVE_BLOCK:
            return spPorp;
        default:
            return {};
    }
}

void UIParticleMove::Fly(ParticleType kind, int count, const host::Vec3& from, const host::Vec3& to,
                         std::function<void()> onDone) {
    RegisterTarget(kind, to);
    start_ = from;
    // Burst reads each flight's starting point from the idle icons themselves, so they must be
    // moved to the new origin first.
    for (const auto& weak : idle_) {
        if (host::Node* icon = weak.Get())
            icon->SetPosition(start_);
    }
    // By this point the target and the origin are already stored, but no flight starts and onDone
    // is not called.
    if (ResPath.empty()) {
        host::log::Warning(
            "UIParticleMove: ResPath is empty; a burst of {} icons of kind {} is "
            "not started",
            count, static_cast<int>(kind));
        return;
    }
    Count = count;
    // Lets FirstFlyTargetHandler run once more. The flag belongs to the whole effect, so a Fly
    // made while older icons are in the air re-arms it for whichever icon lands next.
    firstArrived_ = false;
    const int n = IconCount(count, MinIcon, MaxIcon);
    const host::Vec3 target = *TargetOf(kind);  // `to` was just registered
    Burst(host::Weak<UIParticleMove>(this), kind, n, target, std::move(onDone)).Forget();
}

host::Task<void> UIParticleMove::Burst(host::Weak<UIParticleMove> self, ParticleType kind,
                                       int count, host::Vec3 target, std::function<void()> onDone) {
    if (self->WaitTime > 0) {
        // The effect may be destroyed during the delay, so self is tested before it is used again.
        co_await Tessora::Nectra::Delay(self->WaitTime);
        if (!self.IsLive())
            co_return;
    }
    UIParticleMove& effect = *self;
    // With 5 idle icons and a count of 8, three more are created, placed at start_.
    while (static_cast<int>(effect.idle_.size()) < count) {
        const size_t before = effect.idle_.size();
        effect.CreateIcon();
        if (effect.idle_.size() == before)
            break;  // no model: nothing more will come
    }
    // Positions are copied before any icon is taken. StartFlight removes one entry from the front
    // even when it then throws for a destroyed icon, and Arrive adds only at the back, so from[i]
    // keeps matching the icon at the front in step i.
    std::vector<host::Vec3> from;
    from.reserve(effect.idle_.size());
    for (const auto& weak : effect.idle_)
        from.push_back(weak ? weak->Position() : effect.start_);
    const std::string picture = effect.SpriteOf(kind);
    for (int i = 0; i < count; ++i) {
        // Caught per icon, so one that cannot start does not stop the rest of the burst.
        try {
            if (static_cast<size_t>(i) >= from.size())
                throw std::out_of_range("no idle icon left for this flight");
            // Only the first flight carries onDone, so it runs at most once per burst and not once
            // per icon.
            effect.StartFlight(i, from[static_cast<size_t>(i)], target, picture,
                               i == 0 ? onDone : std::function<void()>{});
        } catch (const std::exception& e) {
            host::log::Error("异常信息：{}\t:\t{}\n{}", i, effect.idle_.size(), e.what());
        }
    }
    // A time estimate, not a count of arrivals: 10 icons with CoinFlyInteral 0.05 and
    // TimeToCollect 1 wait 1.5 seconds before callBack runs.
    const float wait = effect.CoinFlyInteral * static_cast<float>(count) + effect.TimeToCollect;
    co_await Tessora::Nectra::Delay(wait);
    if (self.IsLive() && self->callBack)
        self->callBack();
}

void UIParticleMove::StartFlight(int, const host::Vec3& from, const host::Vec3& to,
                                 const std::string& picture, std::function<void()> done) {
    if (idle_.empty())
        throw std::out_of_range("the idle queue is empty");
    host::Weak<host::Node> icon = idle_.front();
    // Removed before the liveness test, so a destroyed icon leaves the queue for good and is not
    // met again by the next flight.
    idle_.pop_front();
    if (!icon.IsLive())
        throw std::runtime_error("an idle icon was destroyed by someone else");
    Flight(host::Weak<UIParticleMove>(this), icon, from, to, TimeToCollect, picture,
           std::move(done))
        .Forget();
}

float UIParticleMove::Uniform(float low, float high) {
    // 24 bits: every float step of 0..1 is reachable, none rounds up to 1.
    const float unit = static_cast<float>(random_.Next() >> 40) / static_cast<float>(1u << 24);
    // For a range of -2 to 2, a unit of 0.5 gives 0 and a unit of 0.25 gives -1.
    return low + (high - low) * unit;
}

host::Vec3 UIParticleMove::MiddlePoint(const host::Vec3& from) {
    const host::Camera* camera = camera_.Get();
    // With a camera the random offset is applied in screen space, so Range means a distance on
    // screen whatever the world scale. Without one the offset is added to the position directly.
    // The z value is left untouched in both cases.
    host::Vec3 screen = camera ? camera->WorldToScreenPoint(from) : from;
    screen.x += Uniform(-Range, Range);
    screen.y += Uniform(-Range, Range);
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

host::Task<void> UIParticleMove::Flight(host::Weak<UIParticleMove> self,
                                        host::Weak<host::Node> icon, host::Vec3 from, host::Vec3 to,
                                        float duration, std::string picture,
                                        std::function<void()> done) {
    // A SegmentNum of 10 gives 30 points; zero or less still gives 3.
    const int samples = std::max(self->SegmentNum, 1) * 3;
    std::vector<host::Vec3> path = SampleCurve(from, self->MiddlePoint(from), to, samples);
    co_await host::NextFrame();
    // Either object may have been destroyed during the frame just waited for.
    if (!self.IsLive() || !icon.IsLive())
        co_return;
    UIParticleMove& effect = *self;
    host::Node* node = icon.Get();
    node->SetActive(true);
    // The flight's draws come in a fixed order: middle point, scale, angle, jitter. Reordering
    // them changes what a given seed produces.
    node->SetLocalScale(host::Vec3(effect.Uniform(effect.iconMinScale, effect.iconMaxScale)));
    if (!picture.empty()) {
        if (auto* image = node->GetComponentInChildren<host::Image>(true)) {
            image->sprite = picture;
            // Follows the sprite change because the native size comes from the sprite now
            // assigned.
            image->SetNativeSize();
        }
    }
    const float angle = static_cast<float>(effect.random_.Range(-180, 180));
    // The spin lasts the nominal duration while the movement below uses the jittered one, so the
    // two need not end together.
    host::tweens::LocalRotate(node, {0, 0, angle}, duration, host::RotateMode::Beyond360)
        .SetEase(host::Ease::Linear);
    // Spreads the arrivals: a duration of 1 with CoinFlyInteral 0.2 lands between 0.8 and 1.2
    // seconds. FlightDuration raises short results, such as 0.4 - 0.1, to 0.5.
    const float jitter = effect.Uniform(-effect.CoinFlyInteral, effect.CoinFlyInteral);
    host::Tween move = host::tweens::Path(node, std::move(path), FlightDuration(duration, jitter),
                                          host::PathType::CatmullRom, kPathResolution);
    if (effect.FlyCur.Keys().empty()) {
        move.SetEase(host::Ease::Linear);
    } else {
        move.SetEase(effect.FlyCur);
    }
    // The callback can fire long after this coroutine has ended, so it owns done and holds the
    // effect and the icon weakly.
    move.OnComplete([self, icon, done = std::move(done)] {
        if (self.IsLive() && icon.IsLive())
            self->Arrive(icon.Get(), done);
    });
}

namespace {
// A throwing action must not keep the icon from going back to the pool.
void RunGuarded(const std::function<void()>& action, const char* what) {
    if (!action)
        return;
    // Stops exceptions derived from std::exception; anything else thrown still passes through to
    // the caller.
    try {
        action();
    } catch (const std::exception& e) {
        host::log::Error("UIParticleMove: {} threw: {}; the icon goes back to the pool", what,
                         e.what());
    }
}
}  // namespace

void UIParticleMove::Arrive(host::Node* icon, const std::function<void()>& done) {
    // Only the first icon to land after a Fly runs the handler; later ones skip to their own
    // action.
    if (!firstArrived_) {
        firstArrived_ = true;
        RunGuarded(FirstFlyTargetHandler, "FirstFlyTargetHandler");
    }
    RunGuarded(done, "the burst's arrival action");
    // Tested after the actions, because either of them may have asked for the icon or the effect
    // to be destroyed. Such an icon must not return to the pool.
    if (!icon->IsDestroyRequested() && !IsDestroyRequested()) {
        icon->SetActive(false);
        // Uses the origin of the latest Fly, which may differ from where this icon took off, so
        // that the next burst reads a current position.
        icon->SetPosition(start_);
        idle_.emplace_back(icon);
    }
}

}  // namespace Screens::Effects
