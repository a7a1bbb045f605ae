#include "screens/launch/LoadingUI.h"

#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/tween/Tweens.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"
#include "screens/components/PageControls.h"
#include "screens/launch/GameLaunch.h"
#include "screens/launch/LaunchRules.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkServices.h"

namespace Screens::Launch {

namespace {

host::Weak<LoadingUI>& LiveLoadingUI() {
    static host::Weak<LoadingUI> live;
    return live;
}

}  // namespace

LoadingUI* LoadingUI::Instance() {
    return LiveLoadingUI().Get();
}

void LoadingUI::OnInit() {
    PageBase::OnInit();
    const host::Node& page = Node();
    root_ = FindControlNode(page, kTypeName, kRootPath);
    if (root_)
        rootGroup_ = root_->GetComponent<host::CanvasGroup>();
    version_ = FindControl<host::Text>(page, kTypeName, kVersionPath);
    statement_ = FindControl<host::Text>(page, kTypeName, kStatementPath);
    mask_ = FindControl<host::Image>(page, kTypeName, kMaskPath);
    fill_ = FindControl<host::Image>(page, kTypeName, kFillPath);
    percent_ = FindControl<host::Text>(page, kTypeName, kPercentPath);
    LiveLoadingUI() = this;
    if (!isLaunched) {
        isLaunched = [] {
            const GameLaunch* launch = GameLaunch::Instance();
            return launch && launch->IsLaunched;
        };
    }
}

void LoadingUI::OnOpen(const Tessora::ArgList& /*args*/) {
    fillTween_.Kill();
    fadeTween_.Kill();
    if (root_)
        root_->SetActive(true);
    if (rootGroup_)
        rootGroup_->alpha = 1;
    fillDone = false;
    if (fill_)
        fill_->fillAmount = 0.01f;
    if (version_)
        version_->text = VersionText();
    if (statement_)
        statement_->text.clear();
    if (percent_)
        percent_->text = "0%";
}

void LoadingUI::OnStart() {
    PageBase::OnStart();
    if (IsClosed || fillTween_.IsActive() || fillDone)
        return;
    fillDuration_ = FillSeconds(Tessora::Data::PlayerData::GetMoney());
    if (!fill_) {
        // Without a bar there is nothing to wait for but the launch.
        fillDone = true;
        return;
    }
    fill_->fillAmount = 0;
    host::Weak<LoadingUI> self(this);
    fillTween_ = host::tweens::FillAmount(fill_, 1, fillDuration_)
                     .SetEase(host::Ease::Linear)
                     .OnComplete([self] {
                         if (self.IsLive())
                             self->fillDone = true;
                     });
}

void LoadingUI::Update() {
    if (percent_)
        percent_->text = ProgressText(Fill());
    if (!fillDone || !isLaunched || !isLaunched())
        return;
    fillDone = false;
    host::Weak<LoadingUI> self(this);
    auto close = [self] {
        if (self.IsLive())
            self->Close();
    };
    if (!rootGroup_) {
        close();
        return;
    }
    // An immediate step to half alpha, then the page goes.
    fadeTween_ = host::tweens::Fade(rootGroup_, 0.5f, 0).OnComplete(close);
}

void LoadingUI::OnClose() {
    fillTween_.Kill();
    host::log::Info("LoadingUI: closed at {}", ProgressText(Fill()));
}

void LoadingUI::OnDestroyed() {
    if (LiveLoadingUI().Get() == this)
        LiveLoadingUI() = {};
}

float LoadingUI::Fill() const {
    return fill_ ? fill_->fillAmount : (fillDone ? 1.0f : 0.0f);
}

std::string LoadingUI::PercentText() const {
    return percent_ ? percent_->text : ProgressText(Fill());
}

void LoadingUI::SetStatement(const std::string& text) {
    if (statement_)
        statement_->text = text;
}

std::string LoadingUI::Statement() const {
    return statement_ ? statement_->text : std::string();
}

std::string LoadingUI::VersionText() const {
    if (!appVersion.empty())
        return "V" + appVersion;
    // The game's version as the SDK layer reports it.
    const auto* sdk = Tessora::Sdk::SdkManager::Instance();
    const auto* services = sdk ? sdk->Services() : nullptr;
    return "V" + (services ? services->appVersion : std::string());
}

}  // namespace Screens::Launch
