#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/page/PageBase.h"
#include "host/core/Math.h"
#include "host/core/Subscription.h"
#include "host/core/Task.h"

namespace host {
class Node;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Screens::Money {

// The resident money chip at the top of the screen: shows the balance in
// local money, counts up on a grant, is where reward coins fly to, and is
// the way into the cash-out module (only in its reward mode).
class UiMoneyBar : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "UiMoneyBar";
    static constexpr std::string_view kRootPath = "root_node";
    static constexpr std::string_view kEntryButtonPath = "root_node/ImageBg/AddMoney_btn";
    static constexpr std::string_view kCoinIconPath = "root_node/ImageBg/ImageGoldIcon_img";
    static constexpr std::string_view kPlusBadgePath = "root_node/ImageBg/ImageAdd_img";
    static constexpr std::string_view kMoneyTextPath = "root_node/ImageBg/money_txt";
    // The slide in on opening: from this offset to the origin.
    static inline const host::Vec3 kMoveInOffset{0, 500, 0};
    static constexpr float kMoveInSeconds = 0.3f;
    // A count-up waits this long, then steps once a frame.
    static constexpr float kCountUpDelay = 0.5f;
    // The balance's type size, kept for texts of up to kMoneyFullSizeLength
    // characters; longer ones shrink so they stay inside the chip.
    static constexpr float kMoneyFontSize = 60;
    static constexpr size_t kMoneyFullSizeLength = 10;

    std::string TypeName() const override { return std::string(kTypeName); }

    static UiMoneyBar* Instance();  // null when no bar lives

    void FlyFromScreenCenter(int32_t amount);  // coins fly from the screen centre
    void FlyFromWorld(int32_t amount, const host::Vec3& worldPosition);

    // Badge and entry button for the reward mode, the balance as money.
    void Refresh();

    // --- pure rules, for the flows above and for tests ---
    static int CenterCoinCount(int32_t amount);
    static int WorldCoinCount(int32_t amount);
    // How much one frame of a count-up of `gained` coins adds.
    static int64_t CountUpStep(int64_t gained);
    // The type size of a balance text (UTF-8) on the chip.
    static float MoneyFontSize(std::string_view text);

    // --- controls, for the launch and tests ---
    host::Node* Root() const { return root_; }
    host::Node* CoinIcon() const { return coinIcon_; }
    host::Node* PlusBadge() const { return plusBadge_; }
    host::Text* MoneyText() const { return moneyText_; }
    Tessora::UI::Button* EntryButton() const { return entryButton_; }
    // Where coins fly to: the coin icon's world position.
    host::Vec3 CoinTarget() const;

    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;
    void OnDestroyed() override;

  private:
    void OnMoneyUpdate(const Tessora::EventData& data);
    void OnEntryClicked();
    void OnShowKstx();
    void ShowMoney(int64_t coins);
    void RegisterFlyTarget();
    void Fly(int count, const host::Vec3& from);
    static host::Task<void> CountUp(host::Weak<UiMoneyBar> self, int64_t start, int64_t gained,
                                    int generation);

    host::Node* root_ = nullptr;
    Tessora::UI::Button* entryButton_ = nullptr;
    host::Node* coinIcon_ = nullptr;
    host::Node* plusBadge_ = nullptr;
    host::Text* moneyText_ = nullptr;
    std::vector<host::Subscription> subscriptions_;
    // A newer grant takes over from a count-up still running.
    int countUpGeneration_ = 0;
};

}  // namespace Screens::Money
