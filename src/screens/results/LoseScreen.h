#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/page/PageBase.h"
#include "puzzle/services/GamePlayTypes.h"
#include "screens/results/ResultRules.h"

namespace host {
class CanvasGroup;
class Node;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Screens::Results {

// The level-failed page, opened with [reward, multiplier] and then set up
// by the opener with the fail reason. No space left shows the lose layout
// (Retry pays the base reward, the watch-ad button a multiplied one, and the
// level starts again); no moves left shows the revive layout (a watched
// video revives the level through the opener's action, Give up pays the base
// reward and starts the level again).
class LoseScreen : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "LoseScreen";
    static constexpr std::string_view kLoseLayoutPath = "LoseScreenHolder_node";
    static constexpr std::string_view kRewardTextPath =
        "LoseScreenHolder_node/root/GreyBG/ImageBg/reward_txt";
    static constexpr std::string_view kWatchAdPath =
        "LoseScreenHolder_node/root/GreyBG/GetRwButton_btn";
    static constexpr std::string_view kMultiplierTextPath =
        "LoseScreenHolder_node/root/GreyBG/GetRwButton_btn/rewardMul_txt";
    static constexpr std::string_view kRetryPath =
        "LoseScreenHolder_node/root/GreyBG/RetryButton_btn";
    static constexpr std::string_view kReviveLayoutPath = "ReviveScreenHolder_node";
    static constexpr std::string_view kRevivePath = "ReviveScreenHolder_node/root/RwButton_btn";
    static constexpr std::string_view kGiveUpPath = "ReviveScreenHolder_node/root/GiveupButton_btn";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;
    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;
    void OnClose() override;

    // Shows the layout of `failType` and keeps `onRevive` for a watched
    // revive video.
    void Setup(Core::Services::GamePlay::FailReason failType, std::function<void()> onRevive);

    // Set in the template: the input gates of the two layouts.
    host::CanvasGroup* loseScreenCanvasGroup = nullptr;
    host::CanvasGroup* reviveScreenCanvasGroup = nullptr;

    int32_t reward = kDefaultReward;
    int32_t multiplier = kDefaultMultiplier;

    // Pops the shown layout out, then closes the page.
    void ClosePage();
    std::optional<Core::Services::GamePlay::FailReason> FailType() const { return failType_; }
    const ResultGate& Gate() const { return gate_; }
    Tessora::UI::Button* WatchAdButton() const { return watchAd_; }
    Tessora::UI::Button* RetryButton() const { return retry_; }
    Tessora::UI::Button* ReviveButton() const { return revive_; }
    Tessora::UI::Button* GiveUpButton() const { return giveUp_; }
    host::Node* LoseLayout() const { return loseLayout_; }
    host::Node* ReviveLayout() const { return reviveLayout_; }

  private:
    enum class AdKind { MultipliedReward, Revive };

    void OnRestartClicked();
    void OnGetRewardClicked();
    void OnReviveClicked();
    void StartAd(AdKind kind);
    host::Task<void> WatchAd(uint64_t round, AdKind kind);
    void OnAdEnded(uint64_t round, AdKind kind, bool watched);
    void SetRewardButtonsActive(bool active);
    void CloseAfterDelay();
    host::Vec3 FlyStart() const;

    host::Node* loseLayout_ = nullptr;
    host::Node* reviveLayout_ = nullptr;
    host::Text* rewardText_ = nullptr;
    host::Text* multiplierText_ = nullptr;
    Tessora::UI::Button* watchAd_ = nullptr;
    Tessora::UI::Button* retry_ = nullptr;
    Tessora::UI::Button* revive_ = nullptr;
    Tessora::UI::Button* giveUp_ = nullptr;
    std::optional<Core::Services::GamePlay::FailReason> failType_;
    std::function<void()> onRevive_;
    ResultGate gate_;
};

}  // namespace Screens::Results
