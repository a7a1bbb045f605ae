/*
 * Checks how one pointer event is handed to the components of a node, without camera, ray or UI.
 * The fixture calls the delivery function directly with the down handler, and components append a
 * line to a shared log. An optional callback lets a handler throw, or change the node's components
 * while delivery is under way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"

// The one delivery path the board's ray casts and the UI share.
namespace host {
namespace {

using Log = std::vector<std::string>;

class Handler : public Component {
  public:
    Handler(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    std::function<void()> onDown;

    void OnPointerDown(const PointerEvent& event) override {
        // Logged before the callback runs, so a handler that throws still leaves its line, such as
        // "a@7".
        log_.push_back(name_ + "@" + std::to_string(event.pointerId));
        // Calling an empty std::function would throw, so handlers without a callback skip it.
        if (onDown)
            onDown();
    }

  private:
    Log& log_;
    std::string name_;
};

class PointerDeliveryTest : public testing::Test {
  protected:
    void Deliver() {
        DeliverPointerEvent(*node, &Component::OnPointerDown, "OnPointerDown",
                            PointerEvent{{1, 2}, 7, Vec3(0)});
    }

    Runtime runtime;
    // Created through the runtime, which therefore has to be declared before it.
    Node* node = runtime.CreateNode("target");
    Log log;
};

TEST_F(PointerDeliveryTest, EveryActiveEnabledComponentInOrder) {
    node->AddComponent<Handler>(log, "a");
    node->AddComponent<Handler>(log, "off")->SetEnabled(false);
    node->AddComponent<Handler>(log, "b");
    Deliver();
    EXPECT_EQ(log, (Log{"a@7", "b@7"}));
}

TEST_F(PointerDeliveryTest, AThrowingHandlerDoesNotStopTheOthers) {
    node->AddComponent<Handler>(log, "a")->onDown = [] { throw std::runtime_error("boom"); };
    node->AddComponent<Handler>(log, "b");
    Deliver();
    EXPECT_EQ(log, (Log{"a@7", "b@7"}));
}

TEST_F(PointerDeliveryTest, ComponentsAddedOrDestroyedByAHandlerMissThisEvent) {
    auto* first = node->AddComponent<Handler>(log, "a");
    auto* doomed = node->AddComponent<Handler>(log, "doomed");
    // Changes the component list in the middle of a delivery. The doomed handler comes after this
    // one but must no longer be called, and the late one has to wait for the next event.
    first->onDown = [&] {
        doomed->Destroy();
        node->AddComponent<Handler>(log, "late");
    };
    Deliver();
    EXPECT_EQ(log, Log{"a@7"});
    // Otherwise the second delivery would destroy and add components again. No step runs in
    // between, so the late handler is reached, and the doomed one skipped, without a new frame.
    first->onDown = nullptr;
    log.clear();
    Deliver();
    EXPECT_EQ(log, (Log{"a@7", "late@7"}));
}

TEST_F(PointerDeliveryTest, AnInactiveNodeGetsNothing) {
    node->AddComponent<Handler>(log, "a");
    node->SetActive(false);
    Deliver();
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace host
