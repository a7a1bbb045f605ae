#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/ArgList.h"
#include "host/core/Cancellation.h"
#include "host/core/Component.h"
#include "host/core/Task.h"

namespace Tessora::Page {

// The error a page's Delay fails with once the page has been closed.
class PageCloseException : public std::runtime_error {
  public:
    PageCloseException() : std::runtime_error("Page Close Exception") {}
};

// Base of every page: a component on the page's root object, built from the
// template whose path is the page's name.
class PageBase : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "PageBase";
    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // Editor-set flags.
    bool _isPopup = false;
    bool _isStackPopup = true;
    bool _isSingleton = true;
    bool _isCloseOnSceneUnload = true;
    bool _isCached = true;
    bool _isAutoRelease = false;

    bool isStarted = false;
    bool isClosing = false;
    bool IsClosed = false;

    virtual void OnInit();
    virtual void OnStart();
    virtual void OnDestroyed() {}
    virtual void OnOpen(const ArgList& /*args*/) {}
    virtual void OnClose() {}
    virtual void OnResume() {}
    virtual void OnPause() {}
    virtual void OnEnabled();
    virtual void OnDisabled() {}
    virtual void PlayShowAnimation(host::Node* target);
    virtual void PlayHideAnimation(host::Node* target);

    void Close();
    host::Task<void> CloseAsync();
    host::Task<void> WaitForClose();
    // Waits `seconds`, or fails with "Page Close Exception" if the page is
    // closed (or destroyed) first.
    host::Task<void> Delay(float seconds);
    void Pause();
    void Resume();
    // Cancels a running routine of this page and clears the slot.
    void StopRoutine(std::optional<host::CancellationSource>& routine);

    // Runs OnInit the first time only: the page manager calls it as soon as
    // it has made the page (still hidden), any other page gets it on waking.
    void EnsureInitialized();

  protected:
    void Awake() override { EnsureInitialized(); }
    void Start() override { OnStart(); }
    void OnEnable() override { OnEnabled(); }
    void OnDisable() override { OnDisabled(); }
    void OnDestroy() override { OnDestroyed(); }

  private:
    bool initialized_ = false;
};

}  // namespace Tessora::Page
