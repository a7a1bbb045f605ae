#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "FrameworkFixture.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/page/PageManager.h"
#include "framework/page/TipPages.h"
#include "framework/res/ResManager.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/render/HostComponents.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

using Tessora::ArgList;
using Tessora::Nectra;
using Tessora::Page::PageBase;
using Tessora::Page::PageManager;
using Tessora::Page::TipService;

namespace {

// Counts the hooks and logs their order; stands in for "PageBase" in the
// test templates.
class CountingPage : public PageBase {
  public:
    int opens = 0, closes = 0, pauses = 0, resumes = 0;
    std::string lastArg;
    std::vector<std::string> hooks;
    void OnInit() override {
        hooks.push_back("init");
        PageBase::OnInit();
    }
    void OnStart() override {
        hooks.push_back("start");
        PageBase::OnStart();
    }
    void OnEnabled() override {
        hooks.push_back("enable");
        PageBase::OnEnabled();
    }
    void OnDisabled() override { hooks.push_back("disable"); }
    void OnOpen(const ArgList& args) override {
        hooks.push_back("open");
        ++opens;
        lastArg = args.Get<std::string>(0);
    }
    void OnClose() override {
        hooks.push_back("close");
        ++closes;
    }
    void OnPause() override { ++pauses; }
    void OnResume() override { ++resumes; }
};

class Pages : public fwtest::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        auto& registry = runtime_->Templates().Registry();
        host::RegisterHostComponents(registry);
        Tessora::RegisterFrameworkComponents(registry);
        registry.Register<CountingPage>("PageBase");
        runtime_->Templates().SetRoot(root_ / "resources");
        runtime_->Scenes().SetBuilder([](host::Runtime&, const std::string&) { return true; });

        ui_ = runtime_->CreateNode("UIRoot");
        ui_->AddComponent<host::RectTransform>();
        ui_->AddComponent<host::Canvas>();
        ui_->SetPersistent(true);
        Manager().SetRoot(ui_);

        auto* res = Tessora::Res::ResManager::Instance();
        res->SetPackageRoot(PARKLANE_TEST_PACKAGE_DIR);
        res->packageName = PARKLANE_TEST_PACKAGE_NAME;
        auto init = res->InitAsync();
        ASSERT_TRUE(Drive(init));
        ASSERT_TRUE(res->IsReady());
    }

    PageManager& Manager() { return *PageManager::Instance(); }

    template <class T>
    bool Drive(host::Task<T>& task) {
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_->Step(1.0f / 60);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    CountingPage* Open(const std::string& name, host::Node* parent = nullptr, ArgList args = {}) {
        auto t = Nectra::OpenPageAsync<CountingPage>(name, parent, args);
        if (!Drive(t))
            return nullptr;
        return t.Result();
    }

    host::Node* ui_ = nullptr;
};

// The headless path: a page from the package, a popup stacked over another,
// and closing them again.
TEST_F(Pages, OpensFromThePackageStacksPopupsAndCloses) {
    CountingPage* home = Open("Tests/Home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Node().Name(), "Tests/Home");
    EXPECT_EQ(home->Node().Parent(), ui_);
    EXPECT_TRUE(Manager().IsPageOpen("Tests/Home"));
    EXPECT_EQ(home->opens, 1);
    EXPECT_NE(home->Node().Find("root_node/Play_btn"), nullptr);

    CountingPage* a = Open("Tests/PopupA", nullptr, {"first"});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->lastArg, "first");
    EXPECT_EQ(Manager().StackSize(), 1u);
    EXPECT_EQ(a->pauses, 0);

    CountingPage* b = Open("Tests/PopupB");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Manager().StackSize(), 2u);
    EXPECT_EQ(Manager().StackTop(), b);
    EXPECT_EQ(a->pauses, 1);
    EXPECT_FALSE(a->Node().ActiveSelf());  // paused under B
    EXPECT_TRUE(b->Node().ActiveSelf());

    b->Close();
    EXPECT_TRUE(b->IsClosed);
    EXPECT_EQ(b->closes, 1);
    EXPECT_FALSE(b->Node().ActiveSelf());  // cached: hidden, kept
    EXPECT_EQ(a->resumes, 1);
    EXPECT_TRUE(a->Node().ActiveSelf());
    EXPECT_EQ(Manager().StackTop(), a);

    a->Close();
    EXPECT_EQ(Manager().StackSize(), 0u);
    EXPECT_TRUE(Manager().IsPageOpen("Tests/Home"));
    EXPECT_EQ(Manager().GetPage("Tests/PopupB"), b);
    Frames(2);
}

TEST_F(Pages, ClosingAPopupBelowTheTopResumesNothing) {
    CountingPage* a = Open("Tests/PopupA");
    CountingPage* b = Open("Tests/PopupB");
    ASSERT_TRUE(a && b);
    a->Close();
    EXPECT_EQ(Manager().StackSize(), 1u);
    EXPECT_EQ(b->resumes, 0);
    EXPECT_EQ(a->resumes, 0);
    EXPECT_TRUE(b->Node().ActiveSelf());
}

TEST_F(Pages, ReopeningACachedSingletonClosesAndReopensTheSameObject) {
    CountingPage* first = Open("Tests/Home");
    CountingPage* again = Open("Tests/Home", nullptr, {"x"});
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->closes, 1);
    EXPECT_EQ(first->opens, 2);
    EXPECT_EQ(first->lastArg, "x");
    EXPECT_TRUE(first->Node().ActiveSelf());
    EXPECT_FALSE(first->IsClosed);
}

TEST_F(Pages, ReopeningAClosedCachedSingletonDoesNotCloseItAgain) {
    CountingPage* page = Open("Tests/Home");
    ASSERT_NE(page, nullptr);
    page->Close();
    EXPECT_EQ(page->closes, 1);
    EXPECT_EQ(Open("Tests/Home"), page);
    EXPECT_EQ(page->closes, 1);
    EXPECT_EQ(page->opens, 2);
    EXPECT_TRUE(page->Node().ActiveSelf());
}

// The hooks a new page sees: created, opened, then shown once; the start
// hook follows before its first update.
struct FirstOpenCase {
    const char* name;
    PageManager::Mode mode;
    std::vector<std::string> hooks;
};

class PagesFirstOpen : public Pages, public ::testing::WithParamInterface<FirstOpenCase> {};

TEST_P(PagesFirstOpen, RunsTheHooksInOrderAndShowsOnce) {
    Manager().onPageOpened = [](PageBase* p) {
        static_cast<CountingPage*>(p)->hooks.push_back("opened");
    };
    host::Task<CountingPage*> t = [&] {
        switch (GetParam().mode) {
            case PageManager::Mode::WarmUp:
                return Manager().PreLoadPageAsync<CountingPage>("Tests/PopupA");
            case PageManager::Mode::Hidden:
                return Manager().PreloadPageAsync<CountingPage>("Tests/PopupA");
            case PageManager::Mode::Open:
                break;
        }
        return Manager().OpenChildPageAsync<CountingPage>("Tests/PopupA");
    }();
    ASSERT_TRUE(Drive(t));
    CountingPage* page = t.Result();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->hooks, GetParam().hooks);
    Manager().onPageOpened = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PagesFirstOpen,
    ::testing::Values(
        FirstOpenCase{"Open", PageManager::Mode::Open, {"init", "open", "opened", "enable"}},
        FirstOpenCase{"WarmUp", PageManager::Mode::WarmUp, {"init", "open", "opened", "enable"}},
        FirstOpenCase{
            "Hidden", PageManager::Mode::Hidden, {"init", "open", "opened", "enable", "disable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pages, ANewPageStartsBeforeItsFirstUpdate) {
    CountingPage* page = Open("Tests/Home");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->hooks, (std::vector<std::string>{"init", "open", "enable"}));
    Frames(1);
    EXPECT_EQ(page->hooks, (std::vector<std::string>{"init", "open", "enable", "start"}));
    // Closed and opened again: the cached page re-runs its start hook.
    page->Close();
    page->hooks.clear();
    Open("Tests/Home");
    EXPECT_EQ(page->hooks, (std::vector<std::string>{"open", "enable", "start"}));
}

// Two opens of one singleton in the same frame both make an instance; the
// second closes the registered one before it makes its own.
TEST_F(Pages, ASingletonsOldInstanceIsClosedBeforeTheNewOneIsMade) {
    std::vector<size_t> instancesAtClose;
    Manager().onPageClosed = [&](PageBase*) {
        size_t live = 0;
        for (CountingPage* p : ui_->GetComponentsInChildren<CountingPage>(true))
            live += p->Node().Name() == "Tests/Home" || p->Node().Name() == "Home";
        instancesAtClose.push_back(live);
    };
    auto first = Nectra::OpenPageAsync<CountingPage>("Tests/Home");
    auto second = Nectra::OpenPageAsync<CountingPage>("Tests/Home");
    ASSERT_TRUE(Drive(first));
    ASSERT_TRUE(Drive(second));
    CountingPage* a = first.Result();
    CountingPage* b = second.Result();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(instancesAtClose, (std::vector<size_t>{1}));
    EXPECT_EQ(a->closes, 1);
    EXPECT_EQ(b->closes, 0);
    EXPECT_EQ(Manager().GetPage("Tests/Home"), a);  // only the first is registered
    Manager().onPageClosed = nullptr;
}

struct BadOpenCase {
    const char* name;
    const char* page;
};

class PagesBadOpen : public Pages, public ::testing::WithParamInterface<BadOpenCase> {};

TEST_P(PagesBadOpen, FailsAndRegistersNothing) {
    const std::string page = GetParam().page;
    const size_t roots = ui_->ChildCount();
    auto t = Nectra::OpenPageAsync(page);
    ASSERT_TRUE(Drive(t));
    EXPECT_THROW(t.Result(), Tessora::Page::PageOpenError);
    EXPECT_EQ(Manager().GetPage(page), nullptr);
    Frames(1);  // a half-made instance is gone by the end of the frame
    EXPECT_EQ(ui_->ChildCount(), roots);
    EXPECT_EQ(Nectra::OpenPageNow(page), nullptr);
    Frames(1);
    EXPECT_EQ(ui_->ChildCount(), roots);
}

INSTANTIATE_TEST_SUITE_P(Cases, PagesBadOpen,
                         ::testing::Values(BadOpenCase{"Unknown", "Tests/NoSuchPage"},
                                           BadOpenCase{"NoPageComponent", "Tests/NotAPage"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pages, NonCachedPagesAreDestroyedOnClose) {
    CountingPage* t = Open("Tests/Transient");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Manager().GetPage("Tests/Transient"), nullptr);  // never registered
    host::Weak<CountingPage> weak(t);
    t->Close();
    Frames(1);
    EXPECT_FALSE(weak.IsLive());
}

TEST_F(Pages, ChildPagesAreNeitherRegisteredNorStacked) {
    CountingPage* home = Open("Tests/Home");
    CountingPage* child = Open("Tests/PopupA", &home->Node());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Node().Parent(), &home->Node());
    EXPECT_EQ(Manager().GetPage("Tests/PopupA"), nullptr);
    EXPECT_EQ(Manager().StackSize(), 0u);
}

TEST_F(Pages, ClosingAPageClosesTheActivePagesBelowIt) {
    std::vector<std::string> closed;
    Manager().onPageClosed = [&](PageBase* p) { closed.push_back(p->Node().Name()); };
    CountingPage* parent = Open("Tests/Parent");
    ASSERT_NE(parent, nullptr);
    auto* inner = parent->Node().Find("Inner")->GetComponent<CountingPage>();
    parent->Close();
    EXPECT_EQ(closed, (std::vector<std::string>{"Tests/Parent", "Inner"}));
    EXPECT_TRUE(inner->IsClosed);
    Manager().onPageClosed = nullptr;
}

TEST_F(Pages, SceneUnloadClosesPagesThatAskForIt) {
    runtime_->Scenes().LoadScene("First");  // an unload needs a scene to leave
    CountingPage* home = Open("Tests/Home");
    CountingPage* keep = Open("Tests/Persistent");
    ASSERT_TRUE(home && keep);
    runtime_->Scenes().LoadScene("Next");
    EXPECT_TRUE(home->IsClosed);
    EXPECT_FALSE(keep->IsClosed);
    EXPECT_TRUE(keep->Node().ActiveSelf());
}

TEST_F(Pages, SceneLoadedAdoptsTheScenesOwnPages) {
    runtime_->Scenes().SetBuilder([](host::Runtime& rt, const std::string&) {
        host::Node* canvas = rt.CreateNode("SceneCanvas");
        canvas->AddComponent<host::Canvas>();
        host::Node* pageNode = canvas->CreateChild("ScenePage");
        pageNode->AddComponent<CountingPage>();
        return true;
    });
    runtime_->Scenes().LoadScene("WithPage");
    host::Node* pageNode = runtime_->Find("SceneCanvas/ScenePage");
    ASSERT_NE(pageNode, nullptr);
    EXPECT_EQ(pageNode->GetComponent<CountingPage>()->opens, 0);
    Frames(1);
    EXPECT_EQ(pageNode->Parent(), ui_);
    EXPECT_EQ(pageNode->GetComponent<CountingPage>()->opens, 1);
    EXPECT_EQ(Manager().GetPage("ScenePage"), pageNode->GetComponent<CountingPage>());
}

TEST_F(Pages, DelayFailsWhenThePageClosesFirst) {
    CountingPage* home = Open("Tests/Home");
    auto wait = home->Delay(2);
    Frames(60, 1.0f / 60);  // one second
    EXPECT_FALSE(wait.IsCompleted());
    home->Close();
    Frames(1);
    ASSERT_TRUE(wait.IsCompleted());
    try {
        wait.Result();
        FAIL() << "the wait should have failed";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Page Close Exception");
    }

    Open("Tests/Home");
    auto ok = home->Delay(0.5f);
    Frames(40);
    ASSERT_TRUE(ok.IsCompleted());
    EXPECT_NO_THROW(ok.Result());
}

TEST_F(Pages, WaitForCloseAndCloseAsync) {
    CountingPage* home = Open("Tests/Home");
    auto waiting = home->WaitForClose();
    Frames(2);
    EXPECT_FALSE(waiting.IsCompleted());
    auto closing = home->CloseAsync();
    EXPECT_TRUE(closing.IsCompleted());
    Frames(1);
    EXPECT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(home->closes, 1);
}

TEST_F(Pages, WarmUpOfARegisteredPageReturnsItUntouched) {
    CountingPage* home = Open("Tests/Home");
    auto t = Nectra::PreLoadPageAsync("Tests/Home");
    ASSERT_TRUE(Drive(t));
    EXPECT_EQ(t.Result(), home);
    EXPECT_EQ(home->opens, 1);
}

TEST_F(Pages, WarmUpOpensOffScreenThenClosesAfterHalfASecond) {
    auto t = Nectra::PreLoadPageAsync("Tests/PopupA");
    ASSERT_TRUE(Drive(t));
    auto* page = static_cast<CountingPage*>(t.Result());
    ASSERT_NE(page, nullptr);
    auto* rect = page->Node().GetComponent<host::RectTransform>();
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, -5000);
    EXPECT_FALSE(page->IsClosed);
    Frames(40, 1.0f / 60);
    EXPECT_TRUE(page->IsClosed);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 0);
    EXPECT_EQ(Manager().GetPage("Tests/PopupA"), page);
}

TEST_F(Pages, PreloadOpensButHides) {
    auto t = Manager().PreloadPageAsync<CountingPage>("Tests/Home");
    ASSERT_TRUE(Drive(t));
    CountingPage* page = t.Result();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->opens, 1);
    EXPECT_FALSE(page->Node().ActiveSelf());
    EXPECT_FALSE(Manager().IsPageOpen("Tests/Home"));
}

TEST_F(Pages, PreloadUiLoadsTemplatesInOrder) {
    auto t = Manager().PreloadUI({"Tests/Home", "Tests/PopupA"});
    ASSERT_TRUE(Drive(t));
    EXPECT_NO_THROW(t.Result());
}

TEST_F(Pages, OpenNowReadsBuiltInTemplates) {
    std::filesystem::create_directories(root_ / "resources/UI");
    std::ofstream(root_ / "resources/UI/Local.json")
        << R"({"name":"Local","components":[{"type":"RectTransform"},{"type":"PageBase"}]})";
    auto* page = Nectra::OpenPageNow<CountingPage>("UI/Local");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->opens, 1);
    EXPECT_EQ(Nectra::GetPage("UI/Local"), page);
    EXPECT_EQ(Nectra::GetRootCanvas(), ui_->GetComponent<host::Canvas>());
}

TEST_F(Pages, TipShowsTheTextFadesAndClosesItself) {
    TipService::Instance().ShowTip("Saved!");
    for (int i = 0; i < 500 && !Manager().GetPage("TipLayer"); ++i) {
        runtime_->Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto* tip = dynamic_cast<Tessora::Page::TipLayer*>(Manager().GetPage("TipLayer"));
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->txtTip, nullptr);
    EXPECT_EQ(tip->txtTip->text, "Saved!");
    EXPECT_LT(tip->canvasGroup->alpha, 0.1f);  // starts from 0
    Frames(60);                                // 1 s: faded in
    EXPECT_GT(tip->canvasGroup->alpha, 0.9f);
    Frames(90);  // 2.5 s in all: 0.6 + 1.2 + 0.2 has passed
    EXPECT_TRUE(tip->IsClosed);
}

TEST_F(Pages, TipTextsGoThroughTheLookup) {
    EXPECT_EQ(TipService::Instance().Localize("Not enough coin"), "Not enough coin");
    TipService::Instance().SetTextLookup(
        [](std::string_view k) { return "[" + std::string(k) + "]"; });
    EXPECT_EQ(TipService::Instance().Localize("Not enough money!"), "[Not enough money!]");
    TipService::Instance().SetTextLookup(nullptr);
}

TEST_F(Pages, LoadingSpinsUntilHidden) {
    auto show = TipService::Instance().ShowLoading();
    ASSERT_TRUE(Drive(show));
    auto* loading = TipService::Instance().Loading();
    ASSERT_NE(loading, nullptr);
    host::Node* spinner = loading->SpinnerNode();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->ActiveSelf());
    Frames(20);
    const float angle = spinner->LocalEulerAngles().z;
    Frames(7);
    EXPECT_NE(spinner->LocalEulerAngles().z, angle);  // still turning
    TipService::Instance().HideLoading();
    EXPECT_FALSE(spinner->ActiveSelf());
    EXPECT_TRUE(loading->IsClosed);
    EXPECT_EQ(TipService::Instance().Loading(), nullptr);
}

}  // namespace
