#pragma once

#include <map>
#include <string>
#include <string_view>

#include "host/core/Component.h"

namespace host {
class Runtime;
}

namespace Tessora::Sdk {

// Stands where the crash and analytics reporting of the platform would: it
// registers itself as the instance and its event hooks do nothing.
class FirebaseMgr : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "Tessora.Sdk.FirebaseMgr";
    static constexpr std::string_view kNodeName = "FirebaseMgr";

    FirebaseMgr();
    ~FirebaseMgr() override;
    std::string TypeName() const override { return std::string(kTypeName); }

    static FirebaseMgr* Instance();
    static FirebaseMgr* Create(host::Runtime& runtime);

    void LogEvent(std::string_view /*eventName*/) {}
    void LogEvent(std::string_view /*eventName*/,
                  const std::map<std::string, std::string>& /*values*/) {}
};

// The cross-promotion object: a static accessor and nothing else.
class Promotion : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "Tessora.Sdk.Promotion";

    Promotion();
    ~Promotion() override;
    std::string TypeName() const override { return std::string(kTypeName); }

    static Promotion* Instance();
};

}  // namespace Tessora::Sdk
