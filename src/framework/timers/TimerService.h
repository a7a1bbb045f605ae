/*
 * Declares the service that maps group names to Timer components on one node. GetTimer fills the
 * map on demand, and both the node and the timers are held weakly, so each is checked before use.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "framework/core/Manager.h"
#include "framework/timers/Timer.h"
#include "host/core/Object.h"

namespace host {
class Node;
class Runtime;
}  // namespace host

namespace Tessora::Timers {

// Creates timer groups on demand, all hosted on one persistent scene object.
class TimerService : public ManagerBase<TimerService> {
  public:
    static constexpr std::string_view kHostName = "Nectra.TimerManager";
    static constexpr std::string_view kDefaultGroup = "default";

    explicit TimerService(host::Runtime& runtime);
    ~TimerService() override;

    void Init() override;

    Timer& GetTimer(std::string_view name = kDefaultGroup);
    void RemoveTimer(std::string_view name);
    host::Node* HostNode() const { return host_.Get(); }

  private:
    host::Runtime& runtime_;
    host::Weak<host::Node> host_;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, host::Weak<Timer>, std::less<>> timers_;
};

}  // namespace Tessora::Timers
