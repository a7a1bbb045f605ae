/*
 * Declares the manager that opens, preloads and closes pages by template name. The typed templates
 * are thin: they build a type test with Probe, pass it on with a Mode and cast the result, so the
 * opening logic itself is written once for PageBase. Failure shows in two ways: the asynchronous
 * calls throw PageOpenError through their task, while OpenPageNow returns null.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/ArgList.h"
#include "framework/core/Manager.h"
#include "framework/page/PageBase.h"
#include "framework/page/PageSettings.h"
#include "host/core/Object.h"
#include "host/core/Subscription.h"
#include "host/core/Task.h"

namespace host {
class Canvas;
class Node;
class Runtime;
struct TemplateData;
}  // namespace host

namespace Tessora::Page {

// An open that cannot produce its page (no template, or no page on it).
class PageOpenError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Creates pages from their templates, keeps cached pages for reuse and a
// stack of popups, and closes pages when a scene unloads.
class PageManager : public ManagerBase<PageManager> {
  public:
    explicit PageManager(host::Runtime& runtime);
    ~PageManager() override;
    void Init() override;

    void SetRoot(host::Node* root);
    host::Node* GetRoot() const { return root_.Get(); }
    host::Canvas* GetRootCanvas() const;
    const PageSettings& Settings() const { return settings_; }

    // Called after the page's OnOpen. On the normal open path the node is activated only
    // afterwards.
    std::function<void(PageBase*)> onPageOpened;
    // Called once for the closed page and once for each active child page, after OnClose and
    // before the node is hidden or destroyed.
    std::function<void(PageBase*)> onPageClosed;

    // With a null parent the page goes under the UI root and, if cached, is registered for reuse;
    // a page opened under a given parent is not registered.
    template <class T = PageBase>
    host::Task<T*> OpenChildPageAsync(std::string name, host::Node* parent = nullptr,
                                      ArgList args = {}) {
        return Cast<T>(OpenAsync(std::move(name), parent, std::move(args), Mode::Open, Probe<T>()));
    }
    // The same open with the template read synchronously (built-in resources).
    template <class T = PageBase>
    T* OpenPageNow(const std::string& name, host::Node* parent = nullptr, ArgList args = {}) {
        return dynamic_cast<T*>(OpenNow(name, parent, std::move(args), Probe<T>()));
    }
    // Opens the page off screen and closes it half a second later. A page already registered is
    // returned untouched.
    template <class T = PageBase>
    host::Task<T*> PreLoadPageAsync(std::string name, host::Node* parent = nullptr,
                                    ArgList args = {}) {
        return Cast<T>(
            OpenAsync(std::move(name), parent, std::move(args), Mode::WarmUp, Probe<T>()));
    }
    // Differs from PreLoadPageAsync in that the page is hidden straight after its open and is not
    // closed, so its OnClose has not run.
    template <class T = PageBase>
    host::Task<T*> PreloadPageAsync(std::string name, host::Node* parent = nullptr,
                                    ArgList args = {}) {
        return Cast<T>(
            OpenAsync(std::move(name), parent, std::move(args), Mode::Hidden, Probe<T>()));
    }
    host::Task<void> PreloadUI(std::vector<std::string> pagePaths);

    void ClosePage(PageBase* page);
    void CloseAll(bool onSceneUnload = false);
    void ClosePageByName(const std::string& name, bool onSceneUnload = false);

    PageBase* GetPage(const std::string& name) const;
    bool IsPageOpen(const std::string& name) const;
    size_t StackSize() const;
    PageBase* StackTop() const;

    // Says what follows the open: Open leaves the page showing, WarmUp closes it after a delay,
    // and Hidden switches its node off at once.
    enum class Mode { Open, WarmUp, Hidden };
    using TypeProbe = std::function<bool(PageBase*)>;

  private:
    // Captures T in an untyped function, so FindRegistered can reject a page of another type
    // without being a template itself.
    template <class T>
    static TypeProbe Probe() {
        return [](PageBase* p) { return dynamic_cast<T*>(p) != nullptr; };
    }
    // The task is taken by value so that it lives in this coroutine's frame during the wait. A
    // page of another type gives null, although it has been opened.
    template <class T>
    static host::Task<T*> Cast(host::Task<PageBase*> open) {
        PageBase* page = co_await open;
        co_return dynamic_cast<T*>(page);
    }

    host::Task<PageBase*> OpenAsync(std::string name, host::Node* parent, ArgList args, Mode mode,
                                    TypeProbe probe);
    PageBase* OpenNow(const std::string& name, host::Node* parent, ArgList args, TypeProbe probe);

    friend struct PageOpening;
    PageBase* FindRegistered(const std::string& name, const TypeProbe& probe) const;
    PageBase* Reuse(PageBase* page, host::Node* parent, const ArgList& args, Mode mode);
    PageBase* Create(const std::string& name, const std::shared_ptr<const host::TemplateData>& t,
                     host::Node* parent, const ArgList& args, Mode mode);
    void Finish(PageBase* page, const std::string& name, host::Node* parent, const ArgList& args);
    void WarmUp(PageBase* page);
    void OnSceneUnloaded();
    void AdoptScenePages();

    host::Runtime& runtime_;
    // A copy made at construction; later changes to the shared settings object do not reach it.
    PageSettings settings_;
    host::Weak<host::Node> root_;
    // Stacking popups, oldest first, so the top is the last live entry.
    std::vector<host::Weak<PageBase>> stack_;
    // Entries are not removed when a page dies: a dead one counts as missing and is overwritten by
    // the next page of that name.
    std::map<std::string, host::Weak<PageBase>> registry_;
    std::vector<host::Subscription> listeners_;
    // Declared last and so destroyed first: weak copies have expired before the other members go.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);  // for routines that outlive us
};

}  // namespace Tessora::Page
