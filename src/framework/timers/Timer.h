#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/timers/TimerEntry.h"
#include "host/core/Component.h"
#include "host/core/Task.h"

namespace Tessora::Timers {

using TimerHandle = std::shared_ptr<TimerEntry>;
using Seconds = std::chrono::duration<float>;

// A timer group: advances its entries once per frame from the scaled game
// clock, with its own time scale, and can be frozen. Its frame routine runs
// only while it is active and has live entries.
class Timer : public host::Component {
  public:
    explicit Timer(std::string name = {}) : timerName(std::move(name)) {}

    std::string TypeName() const override { return "Tessora.Timers.Timer"; }

    TimerHandle AddRepeat(float interval, std::function<void(int)> callback, int count);
    TimerHandle AddRepeat(Seconds interval, std::function<void(int)> callback, int count);
    TimerHandle AddRepeatDelayed(float interval, float delay, std::function<void(int)> callback,
                                 int count);
    TimerHandle AddRepeatDelayed(Seconds interval, Seconds delay, std::function<void(int)> callback,
                                 int count);
    TimerHandle AddEveryTick(float delay, std::function<void(float)> callback, int count);
    TimerHandle AddEveryTick(Seconds delay, std::function<void(float)> callback, int count);
    TimerHandle AddDelayed(float delay, std::function<void()> action);
    TimerHandle AddDelayed(Seconds delay, std::function<void()> action);
    // Completes once the delay has passed on this group's clock.
    host::Task<void> Delay(float delay);
    host::Task<void> Delay(Seconds delay);

    bool IsActive() const { return _isActive; }
    void SetIsActive(bool active);
    void Cancel(const TimerHandle& entry);

    bool IsRunning() const { return running_; }
    size_t LiveCount() const { return liveCount_; }
    size_t EntryCount() const { return entries_.size(); }

    float timeScale = 1;
    std::string timerName;

  protected:
    void Update() override;

  private:
    TimerHandle Add(TimerHandle entry);
    void StartRoutine();

    std::vector<TimerHandle> entries_;
    size_t liveCount_ = 0;
    bool anyFinished_ = false;
    bool running_ = false;
    int64_t startFrame_ = -1;  // the routine waits one frame after it starts
    double lastClock_ = 0;
    bool _isActive = true;
};

}  // namespace Tessora::Timers
