#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/page/PageBase.h"
#include "host/core/Math.h"
#include "host/core/Subscription.h"
#include "puzzle/services/GamePlayTypes.h"

namespace host {
class Animator;
class Image;
class Node;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Core::Services::GamePlay {
class IGamePlayService;
class ISoundService;
}  // namespace Core::Services::GamePlay

namespace Screens::Hud {

// The resident page over the board: the level number and the moves left,
// the puzzle's notifications turned into money and result pages, and the
// buttons for settings, support mail, extra moves and (debug builds) level
// skipping. It reaches the puzzle only through its two services, fetched
// from the service locator when the page is made.
class GamePlayScreen : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "GamePlayScreen";
    std::string TypeName() const override { return std::string(kTypeName); }

    // Control paths under the page object.
    static constexpr std::string_view kSettingsButton = "root/Settings_btn";
    static constexpr std::string_view kLevelText = "root/LevelNo/level_txt";
    static constexpr std::string_view kMoveCounter = "root/MoveCounter_tr";
    static constexpr std::string_view kRedProgress = "root/MoveCounter_tr/redProgress_img";
    static constexpr std::string_view kBlueProgress = "root/MoveCounter_tr/blueProgress_img";
    static constexpr std::string_view kMoveCountText = "root/MoveCounter_tr/moveCount_txt";
    static constexpr std::string_view kSupportButton = "root/Kefu_btn";
    static constexpr std::string_view kExtraMovesButton = "root/AdMove_btn";
    static constexpr std::string_view kExtraMovesText = "root/AdMove_btn/addMove_txt";
    static constexpr std::string_view kNextLevelButton = "root/NextLevel_btn";
    static constexpr std::string_view kPreviousLevelButton = "root/PreviousLevel_btn";

    GamePlayScreen();
    ~GamePlayScreen() override;

    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;

    int MovesLeft() const { return movesLeft_; }
    int TotalMoves() const { return totalMoves_; }

    // Moves := the level's budget, redraw, and "LV. n".
    void ResetCounter();
    // Opens "LoseScreen" with the fail reward and hands it the reason and
    // the revive action. Fire and forget.
    void OpenFailScreen(Core::Services::GamePlay::FailReason failType);
    // What a watched revive ad gives: ten more moves and the board back.
    void Revive();

    struct Controls {
        Tessora::UI::Button* settings = nullptr;
        host::Text* level = nullptr;
        host::Node* counter = nullptr;
        host::Animator* pulse = nullptr;
        host::Image* redProgress = nullptr;
        host::Image* blueProgress = nullptr;
        host::Text* moveCount = nullptr;
        Tessora::UI::Button* support = nullptr;
        Tessora::UI::Button* extraMoves = nullptr;
        host::Text* extraMovesText = nullptr;
        Tessora::UI::Button* nextLevel = nullptr;
        Tessora::UI::Button* previousLevel = nullptr;
    };
    const Controls& GetControls() const { return controls_; }

  private:
    void FindControls();
    void BindButtons();
    void Subscribe();
    void Redraw();
    void ShowLevel();
    void PlayClick();

    void OnLevelResult(Core::Services::GamePlay::LevelResult result);
    void OnMoveMade();
    void OnMoveCheck();
    void OnVehicleCompleted(const host::Vec3& worldPosition);
    void StartWin();

    void OnNextLevel();
    void OnPreviousLevel();
    void OnSettings();
    void OnExtraMoves();
    void OnSupport();

    Core::Services::GamePlay::IGamePlayService* gamePlay_ = nullptr;
    Core::Services::GamePlay::ISoundService* sound_ = nullptr;
    Controls controls_;
    std::vector<host::Subscription> subs_;
    int totalMoves_ = 0;
    int movesLeft_ = 0;
};

}  // namespace Screens::Hud
