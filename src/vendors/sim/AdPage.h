#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Object.h"

namespace host {
class Node;
class Runtime;
class Text;
}  // namespace host

namespace vendors::sim {

// The simulated full-screen ad: a canvas over everything with the title
// "Simulated ad", the network's name, a countdown and a close button. The
// countdown runs in real time; closing before it ends closes the ad early
// (a rewarded ad then earns nothing). Built in code, so it needs no asset.
class AdPage : public host::Component {
  public:
    static constexpr int kSortingOrder = 32000;  // above every page of the game
    static constexpr std::string_view kNodeName = "SimulatedAdPage";
    static constexpr std::string_view kCloseButtonPath = "Panel/Close_btn";

    struct Callbacks {
        std::function<void()> finished;             // the countdown reached zero
        std::function<void(bool finished)> closed;  // the page went away
    };

    // Makes the page's node tree (a persistent root) and returns its script.
    static AdPage* Open(host::Runtime& runtime, const std::string& network, bool rewarded,
                        double seconds, Callbacks callbacks);

    AdPage(const std::string& network, bool rewarded, double seconds, Callbacks callbacks);

    std::string TypeName() const override { return "SimulatedAdPage"; }
    void Update() override;
    void OnDestroy() override;

    // Stops telling anyone anything (its SDK is going away).
    void Detach() { callbacks_ = {}; }
    // What the close button does.
    void Close();
    double SecondsLeft() const { return left_; }
    bool Finished() const { return finished_; }
    std::string CountdownText() const;
    std::string CloseLabel() const;

  private:
    void Build();

    std::string network_;
    bool rewarded_;
    double left_;
    bool finished_ = false;
    bool closed_ = false;
    Callbacks callbacks_;
    host::Weak<host::Text> countdown_;
    host::Weak<host::Text> closeLabel_;
};

}  // namespace vendors::sim
