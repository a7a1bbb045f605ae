#pragma once

#include <string>
#include <string_view>

#include "framework/page/PageBase.h"
#include "puzzle/services/GamePlayTypes.h"

namespace host {
class CanvasGroup;
class Node;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Core::Services::GamePlay {
class IGamePlayService;
class ISoundService;
}  // namespace Core::Services::GamePlay

namespace Screens::Settings {

// The settings popup over the board: sound and haptic switches, restart,
// privacy and (with the SDK debug switch on) the debug page. The board
// takes no taps from the moment it opens until it has finished closing.
class SettingsScreen : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "SettingsScreen";
    static constexpr float kPopInSeconds = 0.35f;
    static constexpr float kPopOutSeconds = 0.3f;

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;
    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;
    // However the page closes (its own pop-out, or a scene unload that cuts
    // it short), the board takes taps again.
    void OnClose() override;

    // Pops the panel out, then lets the board take taps again and closes.
    void CloseScreen();
    // Shows each switch's face from the sound service and Haptics.enabled.
    void DrawSwitches();

    // From the template.
    host::CanvasGroup* canvasGroup = nullptr;

    // The controls, found once when the page is made.
    host::Node* rootNode = nullptr;
    Tessora::UI::Button* closeButton = nullptr;
    Tessora::UI::Button* soundButton = nullptr;
    host::Node* soundActive = nullptr;
    host::Node* soundPassive = nullptr;
    Tessora::UI::Button* hapticButton = nullptr;
    host::Node* hapticActive = nullptr;
    host::Node* hapticPassive = nullptr;
    Tessora::UI::Button* privacyButton = nullptr;
    Tessora::UI::Button* restartButton = nullptr;
    Tessora::UI::Button* debugButton = nullptr;

  private:
    void FindControls();
    void BindButtons();
    void OnSoundClicked();
    void OnHapticClicked();
    void OnRestartClicked();
    void OnPrivacyClicked();
    void OnDebugClicked();
    void OnCloseClicked();
    void PlaySound(Core::Services::GamePlay::SoundType sound);

    Core::Services::GamePlay::ISoundService* sound_ = nullptr;
    Core::Services::GamePlay::IGamePlayService* gamePlay_ = nullptr;
    bool closing_ = false;
};

}  // namespace Screens::Settings
