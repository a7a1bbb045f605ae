/*
 * Hands out named timer groups as Timer components on one shared host node, which Init creates.
 * The map holds only weak handles, so GetTimer checks that a found group is still live and
 * otherwise adds a new one under the same name.
 */
#include "framework/timers/TimerService.h"

#include "host/core/Node.h"
#include "host/core/Runtime.h"

namespace Tessora::Timers {

TimerService::TimerService(host::Runtime& runtime) : runtime_(runtime) {}

TimerService::~TimerService() {
    // Skips a node that is already gone or going.
    if (host::Node* node = host_.Get(); node && !node->IsDestroyRequested())
        node->Destroy();
}

void TimerService::Init() {
    host::Node* node = runtime_.CreateNode(std::string(kHostName));
    node->SetPersistent(true);
    host_ = node;
}

Timer& TimerService::GetTimer(std::string_view name) {
    auto it = timers_.find(name);
    if (it != timers_.end() && it->second.IsLive())
        return *it->second;
    if (!host_.IsLive())
        Init();  // the host object was destroyed from outside: make a new one
    Timer* timer = host_->AddComponent<Timer>(std::string(name));
    timers_[std::string(name)] = timer;
    return *timer;
}

void TimerService::RemoveTimer(std::string_view name) {
    auto it = timers_.find(name);
    if (it != timers_.end())
        timers_.erase(it);
}

}  // namespace Tessora::Timers
