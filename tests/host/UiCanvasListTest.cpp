// The UI system finds canvases through the runtime's list of live canvases
// instead of walking the scene. These tests hold its drawing order to a plain
// walk of the whole scene while a scene is built, switched, moved and torn
// down at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/UiSystem.h"

namespace host {
namespace {

// The order a depth-first walk of every root gives, skipping inactive and
// destroyed nodes: the sorting canvases, then sorted by sortingOrder.
void WalkForCanvases(Node& node, std::vector<Canvas*>& out) {
    // Returning here skips the children too, so one inactive or destroyed node hides its whole
    // subtree.
    if (!node.ActiveInHierarchy() || node.IsDestroyRequested())
        return;
    // The node is looked at before its children. That order decides between canvases that later
    // turn out to have the same sortingOrder.
    if (Canvas* c = node.GetComponent<Canvas>(); c && c->Enabled() && c->IsSortingRoot())
        out.push_back(c);
    for (const auto& child : node.Children())
        WalkForCanvases(*child, out);
}

// Collects the images of one canvas, parents before children. `batchRoot` is true only for the
// canvas's own node, which would otherwise stop the walk at its first step.
void WalkBatch(Node& node, bool batchRoot, std::vector<Component*>& out) {
    if (!node.ActiveInHierarchy() || node.IsDestroyRequested())
        return;
    if (!batchRoot) {
        // A sorting canvas further down is drawn as a batch of its own. Going on into it would
        // list its images twice. A canvas that is disabled or does not sort by itself is walked
        // through, and its images join the batch around it.
        if (Canvas* c = node.GetComponent<Canvas>(); c && c->Enabled() && c->IsSortingRoot())
            return;
    }
    for (const auto& c : node.Components()) {
        // Only images are counted, so the comparison holds for scenes whose drawable components
        // are all images.
        if (!c->IsDestroyRequested() && c->Enabled() && dynamic_cast<Image*>(c.get()))
            out.push_back(c.get());
    }
    for (const auto& child : node.Children())
        WalkBatch(*child, false, out);
}

std::vector<Component*> WalkedDrawOrder(Runtime& runtime) {
    std::vector<Canvas*> canvases;
    for (const auto& root : runtime.Roots())
        WalkForCanvases(*root, canvases);
    // The sort must be stable: canvases with equal sortingOrder keep the order in which the walk
    // met them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<Component*> out;
    for (Canvas* canvas : canvases)
        WalkBatch(canvas->Node(), true, out);
    return out;
}

// Reduces the draw list to component pointers, so the two orders are compared by identity and not
// by any property of the items.
std::vector<Component*> ListedDrawOrder(UiSystem& ui) {
    std::vector<Component*> out;
    for (const auto& item : ui.DrawList())
        out.push_back(item.component);
    return out;
}

TEST(UiCanvasList, ABoardWithoutCanvasesListsNothingToDraw) {
    Runtime runtime;
    UiSystem ui(runtime);
    Node* board = runtime.CreateNode("Board");
    for (int i = 0; i < 50; ++i)
        board->CreateChild("Lot")->CreateChild("Car");
    runtime.Step(1.0f / 60);
    EXPECT_TRUE(CanvasesOf(runtime).empty());
    EXPECT_TRUE(ui.DrawList().empty());
}

TEST(UiCanvasList, ACanvasIsListedOnceAwakeAndLeavesWhenDestroyed) {
    Runtime runtime;
    UiSystem ui(runtime);
    Node* page = runtime.CreateNode("Page");
    // Switched off before the canvas is added, so the canvas cannot wake at once.
    page->SetActive(false);
    auto* canvas = page->AddComponent<Canvas>();
    page->AddComponent<Image>();
    EXPECT_TRUE(CanvasesOf(runtime).empty()) << "an inactive canvas has not woken";
    page->SetActive(true);
    ASSERT_EQ(CanvasesOf(runtime).size(), 1u);
    EXPECT_EQ(CanvasesOf(runtime)[0], canvas);
    // No frame has been stepped since the node was switched on: the draw list follows the change
    // immediately.
    EXPECT_EQ(ui.DrawList().size(), 1u);

    page->Destroy();
    EXPECT_TRUE(ui.DrawList().empty()) << "a canvas queued for destruction draws nothing";
    // Destroy only marks the node. The step is what removes it, and afterwards the canvas must
    // have left the list.
    runtime.Step(1.0f / 60);
    EXPECT_TRUE(CanvasesOf(runtime).empty());
}

TEST(UiCanvasList, EachRuntimeListsOnlyItsOwnCanvases) {
    Runtime first;
    first.CreateNode("A")->AddComponent<Canvas>();
    {
        Runtime second;
        second.CreateNode("B")->AddComponent<Canvas>();
        second.CreateNode("C")->AddComponent<Canvas>();
        EXPECT_EQ(CanvasesOf(first).size(), 1u);
        EXPECT_EQ(CanvasesOf(second).size(), 2u);
    }
    // The second runtime is gone by now, and taking its two canvases down must not disturb the
    // first one's list.
    EXPECT_EQ(CanvasesOf(first).size(), 1u);
}

// Random scenes: nodes made, switched on and off, moved between parents and
// among siblings, canvases enabled and disabled, nodes destroyed; after
// every change the listed order is the walked one.
TEST(UiCanvasList, DrawsInTheOrderAWalkOfTheSceneFinds) {
    int busySteps = 0;  // steps that drew several things: the order mattered
    // The seeds are fixed, so a failure can be repeated from the seed and step in its message.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Runtime runtime;
        UiSystem ui(runtime);
        std::mt19937 rng(seed);
        // mt19937 yields the same numbers on every platform and so does the remainder. The
        // standard distributions do not promise that, and the scenes would differ between
        // libraries.
        auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // Weak handles, because nodes are freed while the test runs, also as children of a
        // destroyed parent. A freed node reads as null.
        std::vector<Weak<Node>> nodes;
        auto pick = [&]() -> Node* {
            // Clears out the freed nodes before choosing, so the roll is made among living ones.
            std::erase_if(nodes, [](const Weak<Node>& n) { return !n.Get(); });
            return nodes.empty()
                       ? nullptr
                       : nodes[static_cast<size_t>(roll(static_cast<int>(nodes.size())))].Get();
        };
        for (int step = 0; step < 200; ++step) {
            const int op = nodes.size() < 4 ? 0 : roll(8);
            Node* node = pick();
            switch (op) {
                case 0:
                case 1: {
                    // One new node in four becomes a root; the others go under the picked node,
                    // which builds up deep trees.
                    Node* parent = roll(4) == 0 ? nullptr : node;
                    Node* made = runtime.CreateNode("N" + std::to_string(step), parent);
                    if (roll(3) == 0) {
                        auto* canvas = made->AddComponent<Canvas>();
                        // Only the values 0 to 2, so equal orders are common and the rule for ties
                        // is tested often.
                        canvas->sortingOrder = roll(3);
                        canvas->overrideSorting = roll(2) == 0;
                    }
                    if (roll(3) != 0)
                        made->AddComponent<Image>();
                    if (roll(5) == 0)
                        made->SetActive(false);
                    nodes.emplace_back(made);
                    break;
                }
                case 2:
                    node->SetActive(!node->ActiveSelf());
                    break;
                case 3:
                    if (auto* canvas = node->GetComponent<Canvas>())
                        canvas->SetEnabled(!canvas->Enabled());
                    break;
                case 4:
                    // Destroys in one case out of three, so that scenes grow faster than they
                    // shrink. The node stays in the tree, marked, until a frame is stepped.
                    if (roll(3) == 0)
                        node->Destroy();
                    break;
                case 5: {
                    Node* to = pick();
                    // A node cannot go under itself or one of its own descendants, as that would
                    // close a loop in the tree.
                    if (to && to != node && !to->IsChildOf(node))
                        node->SetParent(roll(5) == 0 ? nullptr : to);
                    break;
                }
                case 6:
                    // Roots have no parent to count siblings in. The roll stays within 0 to
                    // ChildCount - 1.
                    if (node->Parent())
                        node->SetSiblingIndex(static_cast<size_t>(
                            roll(static_cast<int>(node->Parent()->ChildCount()))));
                    break;
                case 7:
                    runtime.Step(1.0f / 60);  // destroyed nodes go
                    break;
            }
            const auto walked = WalkedDrawOrder(runtime);
            // Compared after each change without stepping a frame in between, so the list may not
            // lag behind the scene. The assertion ends the test at the first difference.
            ASSERT_EQ(ListedDrawOrder(ui), walked) << "after step " << step;
            busySteps += walked.size() >= 3 ? 1 : 0;
        }
    }
    // Out of 20 * 200 = 4000 steps more than a quarter must have drawn three or more images.
    // Otherwise the comparisons above could pass on nearly empty lists.
    EXPECT_GT(busySteps, 1000) << "the random scenes drew too little to compare";
}

}  // namespace
}  // namespace host
