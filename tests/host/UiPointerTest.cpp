/*
 * Sends presses, moves and releases into UiSystem and checks which node hears which event, and in
 * what order. Listeners append a line to a shared journal, and comparing the whole journal also
 * catches extra or misordered events. The tests cover stacking, bubbling to ancestors, canvas
 * groups, drags, hover and the hand-over to the board's ray cast. None of them calls Layout, so a
 * pointer call has to find the rects in place by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Camera.h"
#include "host/physics/PointerInput.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiPointerTarget.h"
#include "host/ui/UiSystem.h"

namespace host {
namespace {

using Journal = std::vector<std::string>;

// Writes "<who> <event>" for every pointer event its node gets.
class Listener : public Component, public UiPointerTarget {
  public:
    // The journal is held by reference and has to be alive whenever an event is delivered. One
    // journal can serve several listeners, which is how the order between nodes becomes visible.
    Listener(Journal& journal, std::string who) : journal_(journal), who_(std::move(who)) {}
    void OnPointerDown(const PointerEvent&) override { journal_.push_back(who_ + " down"); }
    void OnPointerUp(const PointerEvent&) override { journal_.push_back(who_ + " up"); }
    void OnPointerClick(const PointerEvent&) override { journal_.push_back(who_ + " click"); }
    void OnPointerEnter(const PointerEvent&) override { journal_.push_back(who_ + " enter"); }
    void OnPointerExit(const PointerEvent&) override { journal_.push_back(who_ + " exit"); }

  private:
    Journal& journal_;
    std::string who_;
};

// A board piece that PointerInput reaches through its ray cast.
class BoardPiece : public Component {
  public:
    // It does not implement UiPointerTarget; the handlers it overrides are those of Component.
    // Only down and click are written, so a full tap leaves two lines, not five as for a Listener.
    explicit BoardPiece(Journal& journal) : journal_(journal) {}
    void OnPointerDown(const PointerEvent&) override { journal_.push_back("board down"); }
    void OnPointerClick(const PointerEvent&) override { journal_.push_back("board click"); }

  private:
    Journal& journal_;
};

// Screen 540 x 960, canvases at one unit per pixel, so rects are in pixels
// with (0, 0) at the screen centre.
class UiPointerTest : public ::testing::Test {
  protected:
    void SetUp() override { runtime.SetScreenSize(540, 960); }

    // Without a CanvasScaler the canvas keeps one unit per pixel. Among canvases with equal order,
    // the one created later is on top.
    Node* NewCanvas(const std::string& name, int order) {
        Node* node = runtime.CreateNode(name);
        node->AddComponent<Canvas>()->sortingOrder = order;
        return node;
    }

    // A 200 x 200 image centred at `at` (relative to the screen centre).
    Node* Button(Node* parent, const std::string& name, Vec2 at, bool listens = true) {
        // The rect reaches 100 pixels from `at` on each side. With `listens` false the caller can
        // add other components ahead of the Listener.
        Node* node = runtime.CreateNode(name, parent);
        auto* rect = node->AddComponent<RectTransform>();
        rect->sizeDelta = {200, 200};
        rect->SetAnchoredPosition(at);
        node->AddComponent<Image>();
        if (listens)
            node->AddComponent<Listener>(journal, name);
        return node;
    }

    // Half of 540 x 960. Button offsets are relative to this point, while pointer calls take
    // screen pixels, so tests add the two.
    static constexpr Vec2 kCentre{270, 480};

    // Press and release at one point with no move between. Pointer 1 acts as a finger: it enters
    // with the press and exits after the release, so a heard tap gives enter, down, up, click,
    // exit.
    void Tap(Vec2 screen, int pointer = 1) {
        ui.PointerDown({screen, pointer, Vec3(0)});
        ui.PointerUp({screen, pointer, Vec3(0)});
    }

    // Declared before the runtime so that it outlives the nodes whose listeners refer to it.
    Journal journal;
    Runtime runtime;
    UiSystem ui{runtime};
};

TEST_F(UiPointerTest, TheTopMostTargetGetsTheTap) {
    struct Case {
        const char* name;
        int lowerOrder, upperOrder;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"higher sorting order on top", 0, 10, "upper click"},
        {"lower sorting order below", 10, 0, "lower click"},
        {"equal order: the later canvas", 0, 0, "upper click"},
    };
    for (const Case& c : cases) {
        // A runtime of its own for each case, so that canvases from an earlier case cannot cover
        // the screen centre.
        Runtime fresh;
        fresh.SetScreenSize(540, 960);
        UiSystem system(fresh);
        Journal log;
        // "lower" is created first in every case. That makes "upper" the later canvas, which
        // decides the case with equal orders.
        for (auto [name, order] :
             {std::pair{"lower", c.lowerOrder}, std::pair{"upper", c.upperOrder}}) {
            Node* canvas = fresh.CreateNode(std::string(name) + "Canvas");
            canvas->AddComponent<Canvas>()->sortingOrder = order;
            Node* node = fresh.CreateNode(name, canvas);
            node->AddComponent<RectTransform>()->sizeDelta = {200, 200};
            node->AddComponent<Image>();
            node->AddComponent<Listener>(log, name);
        }
        system.PointerDown({kCentre, 1, Vec3(0)});
        system.PointerUp({kCentre, 1, Vec3(0)});
        // The part before the space is the node's name: "upper click" gives "upper".
        const std::string winner =
            std::string(c.expected).substr(0, std::string(c.expected).find(' '));
        // Two checks together: the expected click arrived, and every line begins with the winner's
        // name. rfind with position 0 matches only at the start, so any line from the covered node
        // fails.
        EXPECT_NE(std::find(log.begin(), log.end(), c.expected), log.end()) << c.name;
        for (const std::string& line : log)
            EXPECT_EQ(line.rfind(winner, 0), 0u) << c.name << ": " << line;
    }
}

TEST_F(UiPointerTest, WithinACanvasTheLaterSiblingIsOnTop) {
    Node* canvas = NewCanvas("Canvas", 0);
    // The first button spans x from -100 to 100 and the second from -50 to 150, so the tap at 20
    // lies inside both.
    Button(canvas, "first", {0, 0});
    Button(canvas, "second", {50, 0});
    Tap(kCentre + Vec2(20, 0));  // over both
    EXPECT_EQ(journal,
              (Journal{"second enter", "second down", "second up", "second click", "second exit"}));
}

TEST_F(UiPointerTest, AnEventGoesToTheNearestListeningAncestor) {
    Node* canvas = NewCanvas("Canvas", 0);
    Node* button = Button(canvas, "button", {0, 0});
    // The label is drawn over the button's middle and has no Listener, so the tap that lands on it
    // has to travel up to its parent.
    Node* label = runtime.CreateNode("label", button);
    label->AddComponent<RectTransform>()->sizeDelta = {100, 50};
    label->AddComponent<Text>()->text = "OK";
    Tap(kCentre);
    EXPECT_EQ(journal,
              (Journal{"button enter", "button down", "button up", "button click", "button exit"}));
}

TEST_F(UiPointerTest, CanvasGroupsGateWhatIsBelowThem) {
    struct Case {
        const char* name;
        bool blocksRaycasts, interactable, groupEnabled;
        Journal expected;
        // What PointerDown and PointerUp should both return: whether the UI took the event, even
        // if no listener heard it.
        bool consumed;
    };
    // The two flags act separately. Clearing blocksRaycasts takes the branch out of the hit test,
    // so what lies below is found; clearing interactable leaves it in the hit test and silences
    // it, so the event is used up there.
    const std::vector<Case> cases{
        {"blocking, interactable: the top button",
         true,
         true,
         true,
         {"top enter", "top down", "top up", "top click", "top exit"},
         true},
        {"not blocking: the press reaches the button below",
         false,
         true,
         true,
         {"bottom enter", "bottom down", "bottom up", "bottom click", "bottom exit"},
         true},
        {"blocking, not interactable: swallowed, nobody hears it", true, false, true, {}, true},
        {"a disabled group changes nothing",
         false,
         false,
         false,
         {"top enter", "top down", "top up", "top click", "top exit"},
         true},
    };
    for (const Case& c : cases) {
        Runtime fresh;
        fresh.SetScreenSize(540, 960);
        UiSystem system(fresh);
        Journal log;
        Node* canvas = fresh.CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        for (const char* name : {"bottom", "top"}) {
            // The group goes on this parent and not on the button, so the case shows that a group
            // governs its descendants.
            Node* holder = fresh.CreateNode(std::string(name) + "Holder", canvas);
            Node* node = fresh.CreateNode(name, holder);
            node->AddComponent<RectTransform>()->sizeDelta = {200, 200};
            node->AddComponent<Image>();
            node->AddComponent<Listener>(log, name);
            if (std::string(name) == "top") {
                auto* group = holder->AddComponent<CanvasGroup>();
                group->blocksRaycasts = c.blocksRaycasts;
                group->interactable = c.interactable;
                // With the group disabled both flags are false and the top button still gets its
                // tap, so the flags count only while the group is enabled.
                group->SetEnabled(c.groupEnabled);
            }
        }
        const bool down = system.PointerDown({kCentre, 1, Vec3(0)});
        const bool up = system.PointerUp({kCentre, 1, Vec3(0)});
        EXPECT_EQ(down, c.consumed) << c.name;
        EXPECT_EQ(up, c.consumed) << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(UiPointerTest, ANonInteractableSelectableSwallowsTapsWithoutHearingThem) {
    Node* canvas = NewCanvas("Canvas", 0);
    // Created without a listener, so that the Selectable is added to the node before the Listener.
    Node* node = Button(canvas, "button", {0, 0}, false);
    auto* selectable = node->AddComponent<Selectable>();
    node->AddComponent<Listener>(journal, "button");
    selectable->interactable = false;
    EXPECT_TRUE(ui.PointerDown({kCentre, 1, Vec3(0)}));
    EXPECT_TRUE(ui.PointerUp({kCentre, 1, Vec3(0)}));
    EXPECT_TRUE(journal.empty());
    // The same node hears the next tap in full, so the swallowed one left no pressed or hovered
    // state behind.
    selectable->interactable = true;
    Tap(kCentre);
    EXPECT_EQ(journal,
              (Journal{"button enter", "button down", "button up", "button click", "button exit"}));
}

TEST_F(UiPointerTest, ADragThatLeavesTheControlIsNoClick) {
    Node* canvas = NewCanvas("Canvas", 0);
    Button(canvas, "button", {0, 0});
    // 300 pixels above the centre, while the button ends at 100.
    const Vec2 outside = kCentre + Vec2(0, 300);
    ui.PointerDown({kCentre, UiSystem::kMousePointer, Vec3(0)});
    ui.PointerMove(outside, UiSystem::kMousePointer);
    ui.PointerUp({outside, UiSystem::kMousePointer, Vec3(0)});
    // The exit comes from the move and therefore precedes the up. The up still goes to the control
    // that was pressed, although the pointer is no longer over it.
    EXPECT_EQ(journal, (Journal{"button enter", "button down", "button exit", "button up"}));
}

TEST_F(UiPointerTest, ReleasingOnAnotherControlClicksNeither) {
    Node* canvas = NewCanvas("Canvas", 0);
    Button(canvas, "a", {-150, 0});
    Button(canvas, "b", {150, 0});
    // The buttons span x from -250 to -50 and from 50 to 250, so they do not overlap. No move is
    // sent in between; the release itself carries the new position.
    ui.PointerDown({kCentre + Vec2(-150, 0), 1, Vec3(0)});
    ui.PointerUp({kCentre + Vec2(150, 0), 1, Vec3(0)});
    // The finger leaves a when lifted; b never saw it come.
    EXPECT_EQ(journal, (Journal{"a enter", "a down", "a up", "a exit"}));
}

TEST_F(UiPointerTest, TheMouseEntersAndExitsAsItMoves) {
    Node* canvas = NewCanvas("Canvas", 0);
    Button(canvas, "a", {-150, 0});
    Button(canvas, "b", {150, 0});
    const int mouse = UiSystem::kMousePointer;
    ui.PointerMove(kCentre + Vec2(-150, 0), mouse);
    ui.PointerMove(kCentre + Vec2(-140, 0), mouse);  // still over a: nothing new
    // One move straight from a to b yields both events, the exit from the old control first.
    ui.PointerMove(kCentre + Vec2(150, 0), mouse);
    ui.PointerMove(kCentre + Vec2(0, 400), mouse);
    EXPECT_EQ(journal, (Journal{"a enter", "a exit", "b enter", "b exit"}));
}

TEST_F(UiPointerTest, QueuedMovesArriveInTheNextFrame) {
    Node* canvas = NewCanvas("Canvas", 0);
    Button(canvas, "a", {0, 0});
    // Queuing only stores the move. The enter event is delivered from the runtime's Step, so the
    // journal is still empty before it.
    ui.QueueMove(kCentre, UiSystem::kMousePointer);
    EXPECT_TRUE(journal.empty());
    runtime.Step(1.0f / 60);
    EXPECT_EQ(journal, (Journal{"a enter"}));
}

TEST_F(UiPointerTest, TheBoardRayCastRunsOnlyWhenNoUiTookTheEvent) {
    // A camera looking straight down at a piece at the origin, and a button
    // over the middle of the screen.
    Node* cameraNode = runtime.CreateNode("Main Camera");
    // Ten units up and pitched by 90 degrees, the camera has the origin in the middle of its view,
    // so the screen centre hits the piece.
    cameraNode->SetPosition({0, 10, 0});
    cameraNode->SetEulerAngles({90, 0, 0});
    cameraNode->AddComponent<Camera>()->markedMain = true;
    Node* piece = runtime.CreateNode("Piece");
    piece->AddComponent<BoxCollider>()->size = {4, 1, 4};
    piece->AddComponent<BoardPiece>(journal);
    PointerInput input(runtime);
    // From here on the pointer input offers an event to the UI first and casts its ray only if the
    // UI did not take it.
    ui.Attach(input);

    // Nothing over the board yet: it gets the tap.
    input.Press(kCentre);
    input.Release(kCentre);
    EXPECT_EQ(journal, (Journal{"board down", "board click"}));

    journal.clear();
    Node* canvas = NewCanvas("Canvas", 0);
    Button(canvas, "button", {0, 0});
    // False although the button heard the tap: the result tells whether the board was hit, and the
    // UI took the event before the ray cast.
    EXPECT_FALSE(input.Press(kCentre, 1));
    EXPECT_FALSE(input.Release(kCentre, 1));
    EXPECT_EQ(journal,
              (Journal{"button enter", "button down", "button up", "button click", "button exit"}));

    // A group that lets rays through hands the tap back to the board.
    journal.clear();
    // Placed on the canvas node itself, the group takes the whole canvas out of the hit test, the
    // button included.
    canvas->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    input.Press(kCentre, 1);
    input.Release(kCentre, 1);
    EXPECT_EQ(journal, (Journal{"board down", "board click"}));
}

TEST_F(UiPointerTest, ScaledButtonsAreHitWhereTheyAreDrawn) {
    Node* canvas = NewCanvas("Canvas", 0);
    Node* button = Button(canvas, "button", {0, 0});
    button->SetLocalScale(Vec3(0.5f));  // a press animation shrinks it to 100 x 100
    // 70 pixels from the centre is inside the unscaled half width of 100 but outside the scaled
    // 50, so nothing is hit. The next tap, at 40, is inside both.
    Tap(kCentre + Vec2(70, 0));
    EXPECT_TRUE(journal.empty());
    Tap(kCentre + Vec2(40, 0));
    EXPECT_EQ(journal,
              (Journal{"button enter", "button down", "button up", "button click", "button exit"}));
}

}  // namespace
}  // namespace host
