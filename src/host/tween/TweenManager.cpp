#include "host/tween/TweenManager.h"

#include <algorithm>

#include "host/core/Runtime.h"
#include "host/tween/TweenCore.h"

namespace host {

class TweenManager::Walk {
  public:
    explicit Walk(TweenManager& manager) : manager_(manager) { ++manager_.walking_; }
    ~Walk() {
        if (--manager_.walking_ == 0 && manager_.dirty_)
            manager_.Compact();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

  private:
    TweenManager& manager_;
};

TweenManager::TweenManager(Runtime& runtime) {
    frameHook_ = runtime.AddPhaseHook(
        Phase::Update,
        [this, &runtime] { Update(runtime.Time().deltaTime, runtime.Time().unscaledDeltaTime); },
        HookPosition::AfterPhaseWork);
}

TweenManager::~TweenManager() = default;

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    if (tween)
        tweens_.push_back(std::move(tween));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    Walk walk(*this);
    // Indexes, not iterators: callbacks may append. Only what was there when
    // the frame began is advanced.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        detail::TweenCore* tween = tweens_[i].get();
        if (!tween->IsLive() || tween->IsNested()) {
            dirty_ = true;
            continue;
        }
        tween->Update(tween->IgnoresTimeScale() ? unscaledDeltaTime : deltaTime);
        if (!tween->IsLive())
            dirty_ = true;
    }
}

template <class KillOne>
int TweenManager::KillEach(KillOne&& killOne) {
    Walk walk(*this);
    int killed = 0;
    // Indexes: completing a tween runs callbacks that may make new ones,
    // which this kill does not reach.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        detail::TweenCore* tween = tweens_[i].get();
        if (tween->IsLive() && !tween->IsNested())
            killed += killOne(*tween);
    }
    dirty_ = dirty_ || killed > 0;
    return killed;
}

int TweenManager::KillAll(bool complete) {
    return KillEach([&](detail::TweenCore& tween) {
        tween.Kill(complete);
        return 1;
    });
}

int TweenManager::Kill(const TweenId& id, bool complete) {
    if (!id.IsSet())
        return 0;
    return KillEach([&](detail::TweenCore& tween) {
        if (!tween.HasId(id))
            return 0;
        tween.Kill(complete);
        return 1;
    });
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target)
        return 0;
    return KillEach([&](detail::TweenCore& tween) {
        if (!tween.HasTarget(target))
            return tween.KillNestedOf(target, complete);
        // Kill() stays silent when the target is already gone: it may share
        // its address with a new object.
        tween.Kill(complete);
        return 1;
    });
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) {
        return t->IsLive() && !t->IsNested();
    }));
}

void TweenManager::Compact() {
    dirty_ = false;
    // Stable, so tweens keep updating in the order they were made.
    std::erase_if(tweens_, [](const auto& t) { return !t->IsLive() || t->IsNested(); });
}

}  // namespace host
