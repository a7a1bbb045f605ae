#include "screens/settings/SettingsScreen.h"

#include "config/AudioStates.h"
#include "config/Haptics.h"
#include "framework/core/Nectra.h"
#include "framework/widgets/Button.h"
#include "framework/widgets/TweenPresets.h"
#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasGroup.h"
#include "puzzle/services/IGamePlayService.h"
#include "puzzle/services/ISoundService.h"
#include "puzzle/services/ServiceLocator.h"
#include "screens/components/PageControls.h"
#include "screens/settings/SettingsRules.h"
#include "sdk/tracking/SdkManager.h"

namespace Screens::Settings {

using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;
using Core::Services::GamePlay::SoundType;

namespace {

void Show(host::Node* node, bool shown) {
    if (node)
        node->SetActive(shown);
}

void ShowButton(Tessora::UI::Button* button, bool shown) {
    if (button)
        button->Node().SetActive(shown);
}

void Bind(Tessora::UI::Button* button, Tessora::Page::PageBase* page,
          void (SettingsScreen::*handler)()) {
    if (!button)
        return;
    host::Weak<Tessora::Page::PageBase> self(page);
    button->SetClickAction([self, handler] {
        if (self.IsLive())
            (static_cast<SettingsScreen*>(self.Get())->*handler)();
    });
}

bool DebugSwitchOn() {
    const auto* sdk = Tessora::Sdk::SdkManager::Instance();
    return sdk && sdk->IsShowLog;
}

}  // namespace

void SettingsScreen::ReadFields(host::FieldReader& reader) {
    PageBase::ReadFields(reader);
    reader.ReadComponent("canvasGroup", canvasGroup);
}

void SettingsScreen::OnInit() {
    PageBase::OnInit();
    FindControls();
    if (auto* locator = Core::Locator::ServiceLocator::Current()) {
        sound_ = locator->TryGet<ISoundService>();
        gamePlay_ = locator->TryGet<IGamePlayService>();
    }
    if (!sound_)
        host::log::Error("SettingsScreen: no {} registered; the switches show on and do nothing",
                         ISoundService::kServiceName);
    if (!gamePlay_)
        host::log::Error("SettingsScreen: no {} registered; the board is not paused",
                         IGamePlayService::kServiceName);
    DrawSwitches();
    BindButtons();
}

void SettingsScreen::FindControls() {
    host::Node& page = Node();
    rootNode = FindControlNode(page, kTypeName, "root_node");
    closeButton = FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/Close_btn");
    soundButton = FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/Sound_btn");
    soundActive = FindControlNode(page, kTypeName, "root_node/Sound_btn/SoundActive_tr");
    soundPassive = FindControlNode(page, kTypeName, "root_node/Sound_btn/SoundPassive_tr");
    hapticButton = FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/Haptic_btn");
    hapticActive = FindControlNode(page, kTypeName, "root_node/Haptic_btn/HapticActive_tr");
    hapticPassive = FindControlNode(page, kTypeName, "root_node/Haptic_btn/HapticPassive_tr");
    privacyButton = FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/Privacy_btn");
    restartButton = FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/Restart_btn");
    debugButton = FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/Debug_btn");
}

void SettingsScreen::BindButtons() {
    Bind(closeButton, this, &SettingsScreen::OnCloseClicked);
    Bind(soundButton, this, &SettingsScreen::OnSoundClicked);
    Bind(hapticButton, this, &SettingsScreen::OnHapticClicked);
    Bind(restartButton, this, &SettingsScreen::OnRestartClicked);
    Bind(privacyButton, this, &SettingsScreen::OnPrivacyClicked);
    Bind(debugButton, this, &SettingsScreen::OnDebugClicked);
}

void SettingsScreen::DrawSwitches() {
    const SwitchFaces sound = FacesFor(!sound_ || sound_->IsSoundEnabled());
    Show(soundActive, sound.active);
    Show(soundPassive, sound.passive);
    const SwitchFaces haptic = FacesFor(Tessora::Audio::Haptics::enabled);
    Show(hapticActive, haptic.active);
    Show(hapticPassive, haptic.passive);
}

void SettingsScreen::OnOpen(const Tessora::ArgList& /*args*/) {
    closing_ = false;
    for (auto* button : {soundButton, hapticButton, closeButton, restartButton, privacyButton})
        ShowButton(button, true);
    Show(rootNode, true);
    if (canvasGroup) {
        canvasGroup->SetEnabled(true);
        canvasGroup->interactable = true;
    }
    DrawSwitches();  // the switches may have changed elsewhere since the last open
    if (rootNode)
        Tessora::UI::PopIn(rootNode, {0.5f, 0.5f}, kPopInSeconds, 0, 1);
    ShowButton(debugButton, DebugSwitchOn());
    if (gamePlay_)
        gamePlay_->SetPaused(true);
}

void SettingsScreen::CloseScreen() {
    if (closing_ || IsClosed)
        return;  // one close at a time: a second tap during the pop-out does nothing
    closing_ = true;
    if (canvasGroup)
        canvasGroup->interactable = false;
    host::Weak<Tessora::Page::PageBase> self(this);
    auto finish = [self] {
        if (!self.IsLive())
            return;
        // Close runs OnClose: the group is switched off and the board let go.
        self->Close();
    };
    if (rootNode)
        Tessora::UI::PopOut(rootNode, kPopOutSeconds, 0, std::move(finish));
    else
        finish();
}

void SettingsScreen::OnClose() {
    closing_ = false;
    if (canvasGroup)
        canvasGroup->SetEnabled(false);
    if (gamePlay_)
        gamePlay_->SetPaused(false);
}

void SettingsScreen::PlaySound(SoundType sound) {
    if (sound_)
        sound_->PlaySound(sound);
}

void SettingsScreen::OnCloseClicked() {
    CloseScreen();
    PlaySound(SoundType::ButtonClickedSound);
}

void SettingsScreen::OnHapticClicked() {
    if (sound_)
        sound_->SetHapticsEnabled(!Tessora::Audio::Haptics::enabled);
    PlaySound(SoundType::PassengerMoveSound);
    DrawSwitches();
}

void SettingsScreen::OnSoundClicked() {
    if (!sound_)
        return;
    const bool on = !sound_->IsSoundEnabled();
    sound_->SetSoundEnabled(on);
    PlaySound(SoundType::PassengerMoveSound);  // heard only when the sound is now on
    DrawSwitches();
    auto& audio = Tessora::Audio::AudioStates::Instance();
    switch (MusicAfterSoundSwitch(on)) {
        case MusicAfterSound::PlayBackground:
            audio.PlayBackgroundMusic();
            break;
        case MusicAfterSound::Stop:
            audio.StopMusic();
            break;
    }
}

void SettingsScreen::OnRestartClicked() {
    if (gamePlay_) {
        gamePlay_->LoadLevel();
        // Loading lets the board go; it stays still until the page has closed
        // (unless the new scene has closed the page already).
        if (!IsClosed)
            gamePlay_->SetPaused(true);
    }
    PlaySound(SoundType::ButtonClickedSound);
    CloseScreen();
}

void SettingsScreen::OnPrivacyClicked() {
    PlaySound(SoundType::ButtonClickedSound);
    Tessora::Nectra::OpenPage("UIPrivacy");
}

void SettingsScreen::OnDebugClicked() {
    PlaySound(SoundType::ButtonClickedSound);
    Tessora::Nectra::OpenPage("UIDebug");
}

}  // namespace Screens::Settings
