#pragma once

#include <string>
#include <string_view>

#include "framework/page/PageBase.h"
#include "screens/results/ResultRules.h"

namespace host {
class CanvasGroup;
class Node;
class ParticleSystem;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Screens::Results {

// The level-complete page, opened with [reward, multiplier]: Next takes the
// reward as it is, the watch-ad button multiplies it through a rewarded
// video; either way the next level loads behind the page before it closes.
class WinScreen : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "WinScreen";
    static constexpr std::string_view kBodyPath = "root_node";
    static constexpr std::string_view kRewardTextPath = "root_node/GreyBG/ImageBg/reward_txt";
    static constexpr std::string_view kWatchAdPath = "root_node/GreyBG/GetRwButton_btn";
    static constexpr std::string_view kMultiplierTextPath =
        "root_node/GreyBG/GetRwButton_btn/rewardMul_txt";
    static constexpr std::string_view kNextPath = "root_node/GreyBG/NextButton_btn";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;
    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;
    void OnClose() override;

    // Set in the template: the page's input gate and the optional confetti.
    host::CanvasGroup* canvasGroup = nullptr;
    host::ParticleSystem* confetti = nullptr;

    int32_t reward = kDefaultReward;
    int32_t multiplier = kDefaultMultiplier;

    // Pops the body out, then closes the page.
    void ClosePage();
    const ResultGate& Gate() const { return gate_; }
    Tessora::UI::Button* WatchAdButton() const { return watchAd_; }
    Tessora::UI::Button* NextButton() const { return next_; }

  private:
    void OnNextClicked();
    void OnGetRewardClicked();
    host::Task<void> WatchAd(uint64_t round);
    void OnAdEnded(uint64_t round, bool watched);
    void CloseAfterDelay();
    host::Vec3 FlyStart() const;

    host::Node* body_ = nullptr;
    host::Text* rewardText_ = nullptr;
    host::Text* multiplierText_ = nullptr;
    Tessora::UI::Button* watchAd_ = nullptr;
    Tessora::UI::Button* next_ = nullptr;
    ResultGate gate_;
};

}  // namespace Screens::Results
