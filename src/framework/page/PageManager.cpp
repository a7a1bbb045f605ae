/*
 * Turns page templates into live pages and carries them through opening, reuse and closing. The
 * asynchronous and the immediate open share one path: a registered page goes to Reuse, otherwise
 * the template is loaded and goes to Create, and both normally end in Finish, which registers,
 * stacks, runs OnOpen and activates. ClosePage is the way back, hiding cached pages and destroying
 * the others. The registry and the popup stack hold weak references, so a lookup has to test that
 * the page still lives. Pages that arrive with a loaded scene skip this path and are adopted under
 * the UI root.
 */
#include "framework/page/PageManager.h"

#include <algorithm>

#include "framework/core/Nectra.h"
#include "framework/res/ResManager.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace Tessora::Page {

namespace {

// Nodes with a RectTransform move by their anchored position; other nodes move in local x and y
// and keep their z.
void SetPosition(host::Node* node, host::Vec2 position) {
    if (auto* rect = node->GetComponent<host::RectTransform>())
        rect->SetAnchoredPosition(position);
    else
        node->SetLocalPosition({position.x, position.y, node->LocalPosition().z});
}

// The page a template would make, read without making it: a detached page
// component carrying the flags the instance will have, or null when the
// template has no page on its top node. A nested top template is looked at
// first, because its components come first on the instance.
std::unique_ptr<PageBase> PageOf(host::TemplateLibrary& library, const host::TemplateData& templ,
                                 int depth = 0) {
    // Depth starts at 0, so levels 0 to 32 are read and the next one gives null. This ends the
    // recursion when templates nest each other in a circle.
    constexpr int kMaxNesting = 32;
    const nlohmann::json& root = templ.root;
    if (!root.is_object() || depth > kMaxNesting)
        return nullptr;
    if (auto it = root.find("template"); it != root.end() && it->is_string()) {
        // A nested template without a page is no failure: the search goes on with this template's
        // own components.
        if (auto inner = PageOf(library, *library.Load(it->get<std::string>()), depth + 1))
            return inner;
    }
    auto components = root.find("components");
    if (components == root.end() || !components->is_array())
        return nullptr;
    const std::string file = templ.name + ".json";
    for (size_t i = 0; i < components->size(); ++i) {
        const nlohmann::json& c = (*components)[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            continue;  // the instantiation names the fault
        std::unique_ptr<host::Component> made = library.Registry().Create(c["type"]);
        if (!dynamic_cast<PageBase*>(made.get()))
            continue;
        // The dynamic_cast above has proved the type, so ownership can move from the component
        // pointer to a page pointer without a second check.
        std::unique_ptr<PageBase> page(static_cast<PageBase*>(made.release()));
        host::FieldReader fields(library, file, host::JsonPath().Key("components").Index(i), c);
        // The qualified call bypasses virtual dispatch. The derived ReadFields, such as
        // TipLayer's, would look up components, and this detached page has no node to find them
        // on.
        page->PageBase::ReadFields(fields);  // only the flags, no references
        return page;
    }
    return nullptr;
}

}  // namespace

PageManager::PageManager(host::Runtime& runtime)
    : runtime_(runtime), settings_(Nectra::GetSettingsOf<PageSettings>()) {}

PageManager::~PageManager() = default;

void PageManager::Init() {
    listeners_.push_back(
        runtime_.Scenes().AddUnloadedListener([this](const std::string&) { OnSceneUnloaded(); }));
    // The posted callback can run after the manager is gone, so it carries a weak token and tests
    // it before using this.
    std::weak_ptr<char> alive = alive_;
    listeners_.push_back(runtime_.Scenes().AddLoadedListener([this, alive](const std::string&) {
        // The scene's own pages are adopted one frame later, before the update.
        runtime_.Scheduler().Post(host::Phase::PreUpdate, [this, alive] {
            if (!alive.expired())
                AdoptScenePages();
        });
    }));
}

void PageManager::SetRoot(host::Node* root) {
    root_ = root;
}

host::Canvas* PageManager::GetRootCanvas() const {
    host::Node* root = root_.Get();
    return root ? root->GetComponentInParent<host::Canvas>() : nullptr;
}

// A live page of another type counts as not registered, so the caller goes on to create a new one.
// Finish then leaves the slot with the page already in it.
PageBase* PageManager::FindRegistered(const std::string& name, const TypeProbe& probe) const {
    auto it = registry_.find(name);
    if (it == registry_.end() || !it->second.IsLive())
        return nullptr;
    return probe(it->second.Get()) ? it->second.Get() : nullptr;
}

PageBase* PageManager::GetPage(const std::string& name) const {
    auto it = registry_.find(name);
    return it != registry_.end() && it->second.IsLive() ? it->second.Get() : nullptr;
}

// Looks at the node's own active flag, not at IsClosed. A page preloaded as Hidden is therefore
// not open, although its OnOpen has run, while a page still warming up off screen is.
bool PageManager::IsPageOpen(const std::string& name) const {
    PageBase* page = GetPage(name);
    return page && page->Node().ActiveSelf();
}

// Entries whose page has died stay in the stack until the next Finish or stacked ClosePage sweeps
// them out, so they are left out of the count here.
size_t PageManager::StackSize() const {
    return static_cast<size_t>(
        std::count_if(stack_.begin(), stack_.end(), [](const auto& w) { return w.IsLive(); }));
}

PageBase* PageManager::StackTop() const {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (it->IsLive())
            return it->Get();
    return nullptr;
}

// Opens a registered page again without touching its template. Only Mode::Open moves it to another
// parent; Mode::Hidden runs the open where the page is and then hides it.
PageBase* PageManager::Reuse(PageBase* page, host::Node* parent, const ArgList& args, Mode mode) {
    if (mode == Mode::WarmUp)
        return page;  // already made: nothing to warm up
    const std::string name = page->Node().Name();
    if (mode == Mode::Open) {
        // Closing first gives a showing singleton its OnClose before the next OnOpen; if it is
        // closed already, ClosePage does nothing. Registered pages are cached ones, so this hides
        // the page and the pointer stays usable.
        if (!parent && page->_isSingleton)
            ClosePage(page);
        host::Node* under = parent ? parent : root_.Get();
        if (page->Node().Parent() != under)
            page->Node().SetParent(under, false);
    }
    Finish(page, name, parent, args);
    if (mode == Mode::Hidden)
        page->Node().SetActive(false);
    return page;
}

// Makes a new instance and runs its first open. PageOf reads the flags beforehand, because the
// singleton rule has to be applied before an instance exists. Null means that the template has no
// page on its top node or that nothing was instantiated.
PageBase* PageManager::Create(const std::string& name,
                              const std::shared_ptr<const host::TemplateData>& templ,
                              host::Node* parent, const ArgList& args, Mode mode) {
    host::TemplateLibrary& library = runtime_.Templates();
    const std::unique_ptr<PageBase> planned = PageOf(library, *templ);
    if (!planned)
        return nullptr;  // not a page: nothing is made
    // A singleton's old instance goes before the new one is made.
    if (!parent && planned->_isSingleton)
        ClosePage(GetPage(name));
    host::Node* under = parent ? parent : root_.Get();
    // Made hidden and asleep: it wakes once, when the open has finished.
    host::Node* node = library.Instantiate(templ, under, false);
    if (!node)
        return nullptr;
    PageBase* page = node->GetComponent<PageBase>();
    if (!page) {
        node->Destroy();  // not a page after all: leave nothing behind
        return nullptr;
    }
    // The name has to be set before Finish: Reuse takes the registry key from the node, and
    // ClosePage releases the template by it.
    node->SetName(name);
    // Nested pages are initialised too, inactive ones included, and before the top page's OnOpen,
    // which may rely on them. The try sits inside the loop so that one failing page does not keep
    // the rest from being initialised.
    for (PageBase* made : node->GetComponentsInChildren<PageBase>(true)) {
        try {
            made->EnsureInitialized();
        } catch (const std::exception& e) {
            host::log::Error("OnInit of page {} on '{}' threw: {}; the open goes on", name,
                             made->Node().Name(), e.what());
        }
    }
    // The move comes before Finish activates the node, so the page is never shown at its normal
    // place while it warms up.
    if (mode == Mode::WarmUp)
        SetPosition(node, {-5000, 0});
    Finish(page, name, parent, args);
    if (mode == Mode::WarmUp)
        WarmUp(page);
    else if (mode == Mode::Hidden)
        node->SetActive(false);
    return page;
}

// Lets the page live off screen for half a second, then closes it and puts it back at the origin
// for its real open. The weak reference covers a page destroyed in the meantime.
void PageManager::WarmUp(PageBase* page) {
    host::Weak<PageBase> weak(page);
    Nectra::AddDelayed(0.5f, [weak] {
        if (!weak.IsLive())
            return;
        PageBase* p = weak.Get();
        host::Node* node = &p->Node();
        p->Close();
        // An uncached page is destroyed by its close, so only a page that survives is moved back.
        if (!p->IsDestroyRequested())
            SetPosition(node, {0, 0});
    });
}

// The last steps shared by new and reused pages. Only cached pages opened without a parent are
// registered, and only those among them that are stacking popups join the stack. The order
// matters: the stack is settled and the page below paused before OnOpen runs, and the node becomes
// active last, with its content already set.
void PageManager::Finish(PageBase* page, const std::string& name, host::Node* parent,
                         const ArgList& args) {
    const bool stacks = page->_isPopup && page->_isStackPopup;
    if (!parent && page->_isCached) {
        auto& slot = registry_[name];
        if (!slot.IsLive())
            slot = page;  // the first of two same-frame opens wins
        // A popup opened again while it is still on the stack keeps its place instead of being
        // entered twice.
        if (stacks && std::none_of(stack_.begin(), stack_.end(),
                                   [page](const auto& w) { return w.Get() == page; }))
            stack_.push_back(page);
    }
    // Dead entries must go before the index below is taken, or Pause could be called through an
    // empty reference. With A and B stacked, opening C gives A, B, C, and index 3 - 2 = 1 pauses
    // B.
    std::erase_if(stack_, [](const auto& w) { return !w.IsLive(); });
    if (stacks && stack_.size() > 1)
        stack_[stack_.size() - 2]->Pause();
    page->IsClosed = false;
    page->isClosing = false;
    page->OnOpen(args);
    if (onPageOpened)
        onPageOpened(page);
    page->Node().SetActive(true);
}

// Takes the page off the popup stack, tells it and its active child pages that they are closed,
// then hides or destroys the node. Null and pages already closed are ignored.
void PageManager::ClosePage(PageBase* page) {
    if (!page || page->IsClosed)
        return;  // closed already: its close hooks have run
    if (page->_isPopup && page->_isStackPopup) {
        auto it = std::find_if(stack_.begin(), stack_.end(),
                               [page](const auto& w) { return w.Get() == page; });
        if (it != stack_.end()) {
            // Read before the erase, which invalidates the iterator. Only closing the top uncovers
            // another popup: with A and B stacked, closing B resumes A, while closing A leaves B
            // as it is.
            const bool wasTop = it + 1 == stack_.end();
            stack_.erase(it);
            std::erase_if(stack_, [](const auto& w) { return !w.IsLive(); });
            if (wasTop && !stack_.empty())
                stack_.back()->Resume();
        }
    }
    // The list is built before any hook runs and holds weak references, because an OnClose may
    // destroy other pages in it. The page itself comes first, then its children.
    std::vector<host::Weak<PageBase>> closing{page};
    for (PageBase* child : page->Node().GetComponentsInChildren<PageBase>(false))
        if (child != page)
            closing.emplace_back(child);
    for (auto& w : closing) {
        if (!w.IsLive())
            continue;
        // Set before OnClose, so a hook that closes the same page again returns at the top of
        // ClosePage instead of recursing.
        w->IsClosed = true;
        w->OnClose();
        if (onPageClosed)
            onPageClosed(w.Get());
    }
    // A cached page stays in the registry with its node switched off, ready for Reuse.
    if (page->_isCached) {
        page->Node().SetActive(false);
        return;
    }
    // The node carries the name the template was loaded under, so it is read for the release
    // before the node is destroyed.
    if (page->_isAutoRelease)
        Nectra::Release(page->Node().Name());
    page->Node().Destroy();
}

// Reaches registered pages only. They are copied out first, since close hooks may open pages and
// so change the registry during the walk, and each is tested again because an earlier close may
// have closed or destroyed it.
void PageManager::CloseAll(bool onSceneUnload) {
    std::vector<host::Weak<PageBase>> pages;
    for (auto& [name, w] : registry_)
        if (w.IsLive())
            pages.push_back(w);
    for (auto& w : pages)
        if (w.IsLive() && !w->IsClosed && (!onSceneUnload || w->_isCloseOnSceneUnload))
            ClosePage(w.Get());
}

void PageManager::ClosePageByName(const std::string& name, bool onSceneUnload) {
    PageBase* page = GetPage(name);
    if (page && !page->IsClosed && (!onSceneUnload || page->_isCloseOnSceneUnload))
        ClosePage(page);
}

void PageManager::OnSceneUnloaded() {
    if (!settings_.isClearUIOnSceneUnload)
        return;
    CloseAll(true);
}

// Moves the pages a scene brought along under the UI root and opens them. Their active state is
// left alone, so an inactive page gets its OnOpen and stays hidden.
void PageManager::AdoptScenePages() {
    host::Node* root = root_.Get();
    if (!root)
        return;
    std::vector<host::Weak<PageBase>> found;
    for (const auto& top : runtime_.Roots()) {
        if (top.get() == root || root->IsChildOf(top.get()) || top->Persistent())
            continue;  // the UI root's own tree is ours already
        for (PageBase* page : top->GetComponentsInChildren<PageBase>(true)) {
            // Only a page directly below a top-level canvas qualifies: Canvas/Shop is adopted,
            // Canvas/Panel/Shop is not.
            host::Node* parent = page->Node().Parent();
            if (parent && !parent->Parent() && parent->GetComponent<host::Canvas>())
                found.emplace_back(page);
        }
    }
    // Moving starts only after the search is done, because SetParent changes the trees being
    // walked.
    for (auto& w : found) {
        if (!w.IsLive())
            continue;
        PageBase* page = w.Get();
        page->Node().SetParent(root, false);
        const std::string name = page->Node().Name();
        // A live page already registered under this name keeps its slot; the scene's page is still
        // opened, but not found by name.
        if (page->_isCached && !registry_[name].IsLive())
            registry_[name] = page;
        page->IsClosed = false;
        page->OnOpen({});
        if (onPageOpened)
            onPageOpened(page);
        for (PageBase* child : page->Node().GetComponentsInChildren<PageBase>(true)) {
            if (child == page)
                continue;
            child->IsClosed = false;
            child->OnOpen({});
            if (onPageOpened)
                onPageOpened(child);
        }
    }
}

namespace {

host::Task<PageBase*> OpenRoutine(PageManager* manager, std::weak_ptr<char> alive, std::string name,
                                  host::Node* parent, ArgList args, PageManager::Mode mode,
                                  PageManager::TypeProbe probe);

}  // namespace

// The header names this struct as a friend, which lets the file-local coroutine below reach the
// manager's private steps.
struct PageOpening {
    static PageBase* Registered(PageManager& m, const std::string& name,
                                const PageManager::TypeProbe& probe) {
        return m.FindRegistered(name, probe);
    }
    static PageBase* Reuse(PageManager& m, PageBase* page, host::Node* parent, const ArgList& args,
                           PageManager::Mode mode) {
        return m.Reuse(page, parent, args, mode);
    }
    static PageBase* Create(PageManager& m, const std::string& name,
                            const std::shared_ptr<const host::TemplateData>& t, host::Node* parent,
                            const ArgList& args, PageManager::Mode mode) {
        return m.Create(name, t, parent, args, mode);
    }
    static std::weak_ptr<char> Alive(PageManager& m) { return m.alive_; }
};

namespace {

// The name, arguments and probe are taken by value, because they must live in the coroutine frame
// while the template loads. Two opens of one uncreated page can both pass the registry test and
// each make an instance; Finish then registers the first.
host::Task<PageBase*> OpenRoutine(PageManager* manager, std::weak_ptr<char> alive, std::string name,
                                  host::Node* parent, ArgList args, PageManager::Mode mode,
                                  PageManager::TypeProbe probe) {
    if (PageBase* page = PageOpening::Registered(*manager, name, probe))
        co_return PageOpening::Reuse(*manager, page, parent, args, mode);
    host::Weak<host::Node> parentAlive(parent);
    auto templ = co_await Nectra::LoadAsync<host::TemplateData>(name);
    // This test comes before any further use of the manager pointer, which dangles once the token
    // has expired.
    if (alive.expired())
        throw PageOpenError("the page manager went away while " + name + " was loading");
    // A null parent is valid and means the UI root, so only a parent that was given can have gone
    // away.
    if (parent && !parentAlive.IsLive())
        throw PageOpenError("the parent of " + name + " went away while it was loading");
    if (!templ)
        throw PageOpenError("no page template " + name);
    PageBase* page = PageOpening::Create(*manager, name, templ, parent, args, mode);
    if (!page)
        throw PageOpenError("template " + name + " has no page component");
    co_return page;
}

}  // namespace

host::Task<PageBase*> PageManager::OpenAsync(std::string name, host::Node* parent, ArgList args,
                                             Mode mode, TypeProbe probe) {
    return OpenRoutine(this, alive_, std::move(name), parent, std::move(args), mode,
                       std::move(probe));
}

// Follows the same steps as OpenRoutine without waiting, but logs a missing template or page and
// returns null where the coroutine throws.
PageBase* PageManager::OpenNow(const std::string& name, host::Node* parent, ArgList args,
                               TypeProbe probe) {
    if (PageBase* page = FindRegistered(name, probe))
        return Reuse(page, parent, args, Mode::Open);
    auto templ = Nectra::Load<host::TemplateData>(name);
    if (!templ) {
        host::log::Error("no page template {}", name);
        return nullptr;
    }
    PageBase* page = Create(name, templ, parent, args, Mode::Open);
    if (!page)
        host::log::Error("template {} has no page component", name);
    return page;
}

namespace {
// Only loads templates and makes no page. An exception from one load ends the run, leaving the
// later paths unloaded.
host::Task<void> PreloadAll(std::vector<std::string> paths) {
    for (auto& p : paths)
        co_await Nectra::LoadAsync<host::TemplateData>(p);  // one after another
}
}  // namespace

host::Task<void> PageManager::PreloadUI(std::vector<std::string> pagePaths) {
    return PreloadAll(std::move(pagePaths));
}

}  // namespace Tessora::Page

namespace Tessora::detail {
// The list owns the manager before Init runs, so the raw pointer is kept to reach it after the
// move.
void CreatePageManager(host::Runtime& runtime, std::vector<std::unique_ptr<Manager>>& out) {
    auto manager = std::make_unique<Page::PageManager>(runtime);
    Manager* raw = manager.get();
    out.push_back(std::move(manager));
    raw->Init();
}
}  // namespace Tessora::detail
