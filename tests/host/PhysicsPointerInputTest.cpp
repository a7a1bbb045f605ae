/*
 * Checks how presses, moves and releases at a screen position become down, up and click calls on
 * the components of the node that was hit. The fixture sets up a runtime with a tilted camera and
 * two boxes. Tests feed screen positions to the input object, which casts a ray and calls the
 * handlers, and recorder components append what they hear to one journal that the test reads back.
 * Direct calls deliver at once, while queued ones need a runtime step first. Further tests cover
 * the UI hook that is asked first, the watchers, and nodes destroyed while they are held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtx/string_cast.hpp>

#include "host/VecNear.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Camera.h"
#include "host/physics/Physics.h"
#include "host/physics/PointerInput.h"

namespace host {
namespace {

using host_test::Near;

struct Entry {
    std::string who;
    std::string what;
    // Held by value, so a test can still check the event after the handler has returned.
    PointerEvent event;
};
using Journal = std::vector<Entry>;

// Writes every pointer event (and its updates) to a journal the test owns.
class PointerRecorder : public Component {
  public:
    PointerRecorder(Journal& journal, std::string who) : journal_(journal), who_(std::move(who)) {}
    void OnPointerDown(const PointerEvent& e) override { Write("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Write("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Write("click", e); }
    bool logUpdates = false;

  protected:
    void Update() override {
        // Off by default, so stepping the runtime adds no update lines. One test turns it on to
        // see where delivery falls within a frame.
        if (logUpdates)
            Write("update", {});
    }

  private:
    void Write(const char* what, const PointerEvent& e) { journal_.push_back({who_, what, e}); }
    Journal& journal_;
    std::string who_;
};

class Thrower : public Component {
  public:
    void OnPointerDown(const PointerEvent&) override { throw std::runtime_error("boom"); }
};

// Queues a release from inside the press handler, as a gesture might.
class ReleaseOnPress : public Component {
  public:
    explicit ReleaseOnPress(PointerInput& input) : input_(input) {}
    void OnPointerDown(const PointerEvent& e) override {
        input_.QueueRelease(e.screenPosition, e.pointerId);
    }

  private:
    PointerInput& input_;
};

// Drops the event data and keeps who and what in journal order: an entry of A and down becomes "A
// down".
std::vector<std::string> Lines(const Journal& journal) {
    std::vector<std::string> lines;
    for (const Entry& e : journal)
        lines.push_back(e.who + " " + e.what);
    return lines;
}

using Expected = std::vector<std::string>;

// Board camera over two one-unit pieces: A at the origin, B three units right.
class PhysicsPointerInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.SetScreenSize(800, 600);
        Node* cameraNode = runtime.CreateNode("Main Camera");
        // Ten units up and ten back with a 45 degree pitch, so the camera looks straight at A in
        // the origin.
        cameraNode->SetPosition({0, 10, -10});
        cameraNode->SetEulerAngles({45, 0, 0});
        camera = cameraNode->AddComponent<Camera>();

        a = runtime.CreateNode("A");
        aBox = a->AddComponent<BoxCollider>();
        a->AddComponent<PointerRecorder>(journal, "A");

        b = runtime.CreateNode("B");
        b->SetPosition({3, 0, 0});
        bBox = b->AddComponent<BoxCollider>();
        b->AddComponent<PointerRecorder>(journal, "B");
    }

    // Drops the depth that the projection also returns. The node must still exist, so tests that
    // destroy a node work out its position beforehand.
    Vec2 ScreenOf(const Node* node) const {
        return Vec2(camera->WorldToScreenPoint(node->Position()));
    }

    Journal journal;  // outlives the runtime, whose components write to it
    Runtime runtime;
    // Declared after the runtime it is built from, so it is destroyed before it.
    PointerInput input{runtime};
    Camera* camera = nullptr;
    Node* a = nullptr;
    Node* b = nullptr;
    BoxCollider* aBox = nullptr;
    BoxCollider* bBox = nullptr;
    // A pixel close to the corner of the 800 by 600 screen, where the ray misses both boxes.
    const Vec2 nowhere{5, 5};
};

TEST_F(PhysicsPointerInputTest, PressReachesTheHitNodeWithScreenAndWorldPosition) {
    const Vec2 screen = ScreenOf(a);
    ASSERT_TRUE(input.Press(screen, 7));
    ASSERT_EQ(Lines(journal), (Expected{"A down"}));
    const PointerEvent& e = journal[0].event;
    EXPECT_EQ(e.pointerId, 7);
    EXPECT_EQ(e.screenPosition, screen);
    // The same cast done by hand gives the expected point: the event carries the hit on the
    // surface, not the node's centre. From (0, 10, -10) the ray falls one unit for each unit
    // forward, so after 9.5 of both it is at (0, 0.5, -0.5).
    const auto hit = Physics::Raycast(runtime, camera->ScreenPointToRay(screen));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(Near(e.worldPosition, hit->point));
    // The view line to the centre meets the piece on its near top edge.
    EXPECT_TRUE(Near(e.worldPosition, {0, 0.5f, -0.5f}));
    EXPECT_EQ(input.HeldCollider(7), aBox);
}

TEST_F(PhysicsPointerInputTest, EveryActiveEnabledComponentOnTheNodeHearsIt) {
    // Joins the fixture's own recorder on A. Both log the press in the order they were added, and
    // the disabled one stays silent.
    a->AddComponent<PointerRecorder>(journal, "A2");
    a->AddComponent<PointerRecorder>(journal, "A-off")->SetEnabled(false);
    ASSERT_TRUE(input.Press(ScreenOf(a)));
    EXPECT_EQ(Lines(journal), (Expected{"A down", "A2 down"}));
}

TEST_F(PhysicsPointerInputTest, OnlyTheColliderNodeHearsItNotItsParent) {
    Node* piece = a->CreateChild("Piece");
    // Three units nearer the camera, so the ray to the piece does not meet A's box first. A has a
    // recorder as well, and its silence shows that the event does not climb to the parent.
    piece->SetLocalPosition({0, 0, -3});
    piece->AddComponent<BoxCollider>();
    piece->AddComponent<PointerRecorder>(journal, "Piece");
    ASSERT_TRUE(input.Press(ScreenOf(piece)));
    EXPECT_EQ(Lines(journal), (Expected{"Piece down"}));
}

TEST_F(PhysicsPointerInputTest, PressOnNothingDeliversNothing) {
    EXPECT_FALSE(input.Press(nowhere));
    EXPECT_FALSE(input.Release(nowhere));
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsPointerInputTest, WithoutACameraNothingIsHit) {
    camera->SetEnabled(false);
    // The screen position can still be worked out through the disabled camera component; it is the
    // press that has nothing to cast from.
    EXPECT_FALSE(input.Press(ScreenOf(a)));
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsPointerInputTest, ReleaseOverTheSameColliderClicks) {
    ASSERT_TRUE(input.Press(ScreenOf(a)));
    // A few pixels off the press but still on A's box. The click depends on which collider is
    // under the release, not on the pointer having stayed still.
    EXPECT_TRUE(input.Release(ScreenOf(a) + Vec2(2, 1)));
    EXPECT_EQ(Lines(journal), (Expected{"A down", "A up", "A click"}));
    EXPECT_EQ(input.HeldCollider(0), nullptr);
}

TEST_F(PhysicsPointerInputTest, ReleaseElsewhereGoesBackToThePressedNodeWithoutClick) {
    struct Case {
        const char* name;
        Vec2 releaseAt;
        bool hits;
    };
    for (const Case& c :
         {Case{"over B", ScreenOf(b), true}, Case{"over nothing", nowhere, false}}) {
        SCOPED_TRACE(c.name);
        const Vec2 releaseAt = c.releaseAt;
        journal.clear();
        ASSERT_TRUE(input.Press(ScreenOf(a)));
        // How far along its ray the press landed. The up event is expected at this same distance
        // along the release ray, whether that ray hits B or nothing.
        const float pressDistance = glm::distance(camera->ScreenPointToRay(ScreenOf(a)).origin,
                                                  journal.at(0).event.worldPosition);
        // The result tells whether the release ray hit something, so it is true over B although
        // the event goes to A.
        EXPECT_EQ(input.Release(releaseAt), c.hits);
        ASSERT_EQ(Lines(journal), (Expected{"A down", "A up"}));
        // Where the finger is now, at the depth the piece was picked up.
        const Ray ray = camera->ScreenPointToRay(releaseAt);
        EXPECT_TRUE(Near(journal[1].event.worldPosition, ray.GetPoint(pressDistance)));
        EXPECT_EQ(journal[1].event.screenPosition, releaseAt);
    }
}

TEST_F(PhysicsPointerInputTest, ReleaseWithoutAPressDeliversNothing) {
    // True because the ray hits A. With no press on record there is still nobody to tell, so the
    // result must not be read as "delivered".
    EXPECT_TRUE(input.Release(ScreenOf(a)));
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsPointerInputTest, PointersAreTrackedSeparately) {
    ASSERT_TRUE(input.Press(ScreenOf(a), 0));
    ASSERT_TRUE(input.Press(ScreenOf(b), 1));
    EXPECT_EQ(input.HeldCollider(0), aBox);
    EXPECT_EQ(input.HeldCollider(1), bBox);
    // Ends pointer 1 alone; pointer 0 must go on holding A.
    input.Release(ScreenOf(b), 1);
    EXPECT_EQ(Lines(journal), (Expected{"A down", "B down", "B up", "B click"}));
    EXPECT_EQ(input.HeldCollider(0), aBox);
}

TEST_F(PhysicsPointerInputTest, SecondPressOnAHeldPointerEndsTheFirst) {
    ASSERT_TRUE(input.Press(ScreenOf(a)));
    // Without an id both presses are for pointer 0, which still holds A. A gets its up before B
    // gets its down, and there is no click.
    ASSERT_TRUE(input.Press(ScreenOf(b)));
    EXPECT_EQ(Lines(journal), (Expected{"A down", "A up", "B down"}));
}

TEST_F(PhysicsPointerInputTest, CancelAllEndsHeldPointersWithoutClick) {
    ASSERT_TRUE(input.Press(ScreenOf(a), 0));
    ASSERT_TRUE(input.Press(ScreenOf(b), 3));
    // The presses end in the order 0, 3, so the fourth journal entry is B's up with id 3.
    input.CancelAll();
    EXPECT_EQ(Lines(journal), (Expected{"A down", "B down", "A up", "B up"}));
    EXPECT_EQ(journal[3].event.pointerId, 3);
    EXPECT_EQ(input.HeldCollider(0), nullptr);
    input.Release(ScreenOf(a), 0);
    EXPECT_EQ(journal.size(), 4u) << "nothing left to release";
}

TEST_F(PhysicsPointerInputTest, UiFirstConsumingStopsTheBoardRay) {
    std::vector<std::pair<PointerPhase, Vec2>> seen;
    input.uiFirst = [&](const PointerEvent& e, PointerPhase phase) {
        seen.emplace_back(phase, e.screenPosition);
        return true;
    };
    // True from the hook means the UI took the event: no hit is reported and no collider is held,
    // so the release has nothing to end. The hook is still asked about both phases.
    EXPECT_FALSE(input.Press(ScreenOf(a), 2));
    EXPECT_FALSE(input.Release(ScreenOf(a), 2));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(input.HeldCollider(2), nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, PointerPhase::Down);
    EXPECT_EQ(seen[0].second, ScreenOf(a));
    EXPECT_EQ(seen[1].first, PointerPhase::Up);
}

TEST_F(PhysicsPointerInputTest, UiFirstDecliningLeavesItToTheBoard) {
    int asked = 0;
    input.uiFirst = [&](const PointerEvent&, PointerPhase) {
        ++asked;
        return false;
    };
    ASSERT_TRUE(input.Press(ScreenOf(a)));
    ASSERT_TRUE(input.Release(ScreenOf(a)));
    // Once for the down and once for the up; the click is not offered separately.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Lines(journal), (Expected{"A down", "A up", "A click"}));
}

TEST_F(PhysicsPointerInputTest, UiTakingTheReleaseStillEndsTheBoardPressWithoutClick) {
    ASSERT_TRUE(input.Press(ScreenOf(a)));
    // Set after the press, so the board already holds A. When the hook then takes the up, Release
    // returns false and no click follows, but A must still hear its up or it would stay pressed.
    input.uiFirst = [](const PointerEvent&, PointerPhase phase) {
        return phase == PointerPhase::Up;
    };
    EXPECT_FALSE(input.Release(ScreenOf(a)));
    EXPECT_EQ(Lines(journal), (Expected{"A down", "A up"}));
}

TEST_F(PhysicsPointerInputTest, QueuedInputArrivesInEarlyUpdateOfTheNextFrame) {
    a->GetComponent<PointerRecorder>()->logUpdates = true;
    runtime.Step(0.016f);  // Start has run; updates from here on
    journal.clear();

    input.QueuePress(ScreenOf(a));
    input.QueueRelease(ScreenOf(a));
    EXPECT_EQ(input.PendingCount(), 2u);
    EXPECT_TRUE(journal.empty()) << "nothing before the frame";

    // One step empties the queue in order, and does so before Update, which is why the update line
    // comes last.
    runtime.Step(0.016f);
    EXPECT_EQ(input.PendingCount(), 0u);
    EXPECT_EQ(Lines(journal), (Expected{"A down", "A up", "A click", "A update"}));
}

TEST_F(PhysicsPointerInputTest, InputQueuedByAHandlerWaitsForTheNextFrame) {
    // Its release is queued while the step is already handing out input, so it stays pending until
    // the next step. If the queue were drained until empty, up and click would show after the
    // first one.
    a->AddComponent<ReleaseOnPress>(input);
    input.QueuePress(ScreenOf(a));
    runtime.Step(0.016f);
    EXPECT_EQ(Lines(journal), (Expected{"A down"}));
    EXPECT_EQ(input.PendingCount(), 1u);
    runtime.Step(0.016f);
    EXPECT_EQ(Lines(journal), (Expected{"A down", "A up", "A click"}));
}

TEST_F(PhysicsPointerInputTest, DestroyedInputNoLongerDispatches) {
    auto extra = std::make_unique<PointerInput>(runtime);
    extra->QueuePress(ScreenOf(a));
    // Destroyed with a press still queued. The runtime lives on, and its next step must not
    // deliver that press.
    extra.reset();
    runtime.Step(0.016f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsPointerInputTest, ThrowingHandlerDoesNotStopTheOthers) {
    log::Capture capture;
    Node* piece = runtime.CreateNode("Piece");
    piece->SetPosition({0, 0, -3});
    piece->AddComponent<BoxCollider>();
    // Added before the recorder, so it throws first. The recorder is reached only if delivery
    // catches the exception, logs it and carries on.
    piece->AddComponent<Thrower>();
    piece->AddComponent<PointerRecorder>(journal, "Piece");
    ASSERT_TRUE(input.Press(ScreenOf(piece)));
    EXPECT_EQ(Lines(journal), (Expected{"Piece down"}));
    EXPECT_TRUE(capture.Contains(log::Level::Error, "boom"));
}

TEST_F(PhysicsPointerInputTest, PressedNodeDestroyedBeforeTheRelease) {
    const Vec2 overA = ScreenOf(a);
    ASSERT_TRUE(input.Press(overA));
    // Takes A out of the ray casts at once, while its memory lasts until the step. The release
    // therefore hits nothing, and A gets no up.
    a->Destroy();
    EXPECT_FALSE(input.Release(overA)) << "already out of the ray casts";
    ASSERT_TRUE(input.Press(ScreenOf(b)));
    runtime.Step(0.016f);  // A's memory goes here
    EXPECT_EQ(input.HeldCollider(0), bBox);
    EXPECT_EQ(Lines(journal), (Expected{"A down", "B down"}));

    const Vec2 overB = ScreenOf(b);
    // The third and last journal entry. B is destroyed before this pointer is released, so no up
    // follows it.
    ASSERT_TRUE(input.Press(overB, 1));
    b->Destroy();
    runtime.Step(0.016f);
    EXPECT_EQ(input.HeldCollider(1), nullptr);
    EXPECT_FALSE(input.Release(overB, 1));
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(PhysicsPointerInputTest, WatchersSeeEveryEventRawAndInOrder) {
    std::vector<std::pair<PointerPhase, int>> seen;
    Subscription watch =
        PointerInput::Watch(runtime, [&](const PointerEvent& e, PointerPhase phase) {
            seen.push_back({phase, e.pointerId});
        });
    // The UI takes the press: the watcher still sees it, the board does not.
    input.uiFirst = [](const PointerEvent&, PointerPhase phase) {
        return phase == PointerPhase::Down;
    };
    input.QueueMove(nowhere, 0);
    input.QueueMove(ScreenOf(a), 0);  // replaces the move before it
    input.QueuePress(ScreenOf(a), 0);
    // Not merged with the earlier moves, because a press lies between them. Six queued inputs thus
    // give five events.
    input.QueueMove(ScreenOf(b), 0);
    input.QueueRelease(ScreenOf(b), 0);
    input.QueueMove(nowhere, 2);
    EXPECT_TRUE(seen.empty()) << "queued events wait for the frame";
    runtime.Step(0.016f);
    using P = PointerPhase;
    EXPECT_EQ(seen, (std::vector<std::pair<PointerPhase, int>>{
                        {P::Move, 0}, {P::Down, 0}, {P::Move, 0}, {P::Up, 0}, {P::Move, 2}}));
    // The UI took the press, so A was never held and the release over B has nothing to end.
    EXPECT_TRUE(Lines(journal).empty());

    // Another input of the same runtime reaches the watcher too; once the
    // handle is gone, nothing does.
    PointerInput other(runtime);
    // Raises the count from five to six; the move and the press after the reset must leave it
    // there.
    other.Move(nowhere, 1);
    EXPECT_EQ(seen.size(), 6u);
    watch.Reset();
    other.Move(nowhere, 1);
    input.Press(ScreenOf(a));
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(PhysicsPointerInputTest, AWatcherOfAnotherRuntimeHearsNothing) {
    int heard = 0;
    Runtime elsewhere;
    Subscription watch =
        PointerInput::Watch(elsewhere, [&](const PointerEvent&, PointerPhase) { ++heard; });
    // This input belongs to the fixture's runtime and the watcher to another, so neither call may
    // reach it.
    input.Move(nowhere);
    input.Press(ScreenOf(a));
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace host
