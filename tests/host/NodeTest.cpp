#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "host/FrameStep.h"
#include "host/core/Runtime.h"
#include "host/scene/SceneManager.h"

using namespace host;

namespace {

using host_test::kDt;

// Writes every lifecycle hook it sees into a shared journal.
class Probe : public Component {
  public:
    Probe(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}
    std::function<void()> onUpdate;

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate)
            onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) { journal_.push_back(tag_ + "." + hook); }
    std::vector<std::string>& journal_;
    std::string tag_;
};

using Journal = std::vector<std::string>;

TEST(NodeTest, LifecycleRunsInOrder) {
    Journal journal;  // outlives the runtime, whose shutdown still reports
    Runtime runtime;
    Node* node = runtime.CreateNode("n");
    node->AddComponent<Probe>(journal, "p");
    EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable"}));
    runtime.Step(kDt);
    EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
    journal.clear();
    node->Destroy();
    EXPECT_TRUE(journal.empty()) << "destroy waits for the end of the frame";
    runtime.Step(kDt);
    // Once asked to go it gets no more updates, only its farewell hooks.
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "p.OnDestroy"}));
}

TEST(NodeTest, InactiveParentDefersAwakeAndStopsUpdates) {
    Journal journal;  // outlives the runtime, whose shutdown still reports
    Runtime runtime;
    Node* parent = runtime.CreateNode("parent");
    parent->SetActive(false);
    Node* child = parent->CreateChild("child");
    child->AddComponent<Probe>(journal, "c");
    EXPECT_FALSE(child->ActiveInHierarchy());
    runtime.Step(kDt);
    EXPECT_TRUE(journal.empty());

    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable"}));
    runtime.Step(kDt);
    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "c.OnDisable");
    journal.clear();
    runtime.Step(kDt);
    EXPECT_TRUE(journal.empty());
}

TEST(NodeTest, StartsRunInTheOrderComponentsWereAddedWhenTheyBecomeActive) {
    Journal journal;  // outlives the runtime, whose shutdown still reports
    Runtime runtime;
    Node* waiting = runtime.CreateNode("waiting");
    waiting->SetActive(false);
    waiting->AddComponent<Probe>(journal, "w");  // added first, active later
    runtime.CreateNode("a")->AddComponent<Probe>(journal, "a");
    runtime.Step(kDt);
    Node* late = runtime.CreateNode("late");
    late->AddComponent<Probe>(journal, "l");
    waiting->SetActive(true);
    journal.clear();
    runtime.Step(kDt);
    // Updates keep the order the components were added in.
    EXPECT_EQ(journal, (Journal{"w.Start", "l.Start", "w.Update", "a.Update", "l.Update",
                                "w.LateUpdate", "a.LateUpdate", "l.LateUpdate"}));
    // Started once only, however often it is turned off and on.
    waiting->SetActive(false);
    waiting->SetActive(true);
    journal.clear();
    runtime.Step(kDt);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "w.Start"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "w.Update"), 1);
}

TEST(NodeTest, DestroyDuringUpdateIsSafeForTheRestOfTheFrame) {
    Journal journal;  // outlives the runtime, whose shutdown still reports
    Runtime runtime;
    Node* a = runtime.CreateNode("a");
    Node* b = runtime.CreateNode("b");
    auto* pa = a->AddComponent<Probe>(journal, "a");
    b->AddComponent<Probe>(journal, "b");
    runtime.Step(kDt);
    // a destroys b (later in the update order) and itself mid-iteration.
    pa->onUpdate = [&] {
        b->Destroy();
        a->Destroy();
        runtime.CreateNode("spawned")->AddComponent<Probe>(journal, "s");
    };
    journal.clear();
    runtime.Step(kDt);
    // b is skipped for the rest of the frame but its memory stays valid; the
    // new node awakes but waits for next frame to update; both go at the end.
    EXPECT_EQ(journal, (Journal{"a.Update", "s.Awake", "s.OnEnable", "b.OnDisable", "b.OnDestroy",
                                "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(runtime.Find("a"), nullptr);
    EXPECT_NE(runtime.Find("spawned"), nullptr);
}

TEST(NodeTest, FindBySlashPathAndComponentLookup) {
    Journal journal;  // outlives the runtime, whose shutdown still reports
    Runtime runtime;
    Node* root = runtime.CreateNode("Canvas");
    Node* button = root->CreateChild("root_node")->CreateChild("Play_btn");
    button->AddComponent<Probe>(journal, "btn");
    EXPECT_EQ(root->Find("root_node/Play_btn"), button);
    EXPECT_EQ(runtime.Find("Canvas/root_node/Play_btn"), button);
    EXPECT_EQ(root->Find("root_node/Missing"), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    button->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
}

TEST(NodeTest, WorldTransformFollowsParents) {
    Runtime runtime;
    Node* parent = runtime.CreateNode("p");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Node* child = parent->CreateChild("c");
    child->SetLocalPosition({0, 0, 1});
    const Vec3 world = child->Position();
    EXPECT_NEAR(world.x, 12, 1e-4);  // +z turned by 90° about y is +x, doubled
    EXPECT_NEAR(world.z, 0, 1e-4);

    // Re-parenting keeps the world position unless told otherwise.
    child->SetParent(nullptr);
    EXPECT_NEAR(child->Position().x, 12, 1e-4);
    child->SetParent(parent, false);
    EXPECT_NEAR(child->LocalPosition().x, 12, 1e-4);
}

// World values are kept between reads; every kind of change above a node
// must still reach it. Each step changes one thing and the node's world
// values are checked against its chain's locals multiplied out by hand.
TEST(NodeTest, KeptWorldValuesFollowEveryChangeAbove) {
    Runtime runtime;
    Node* top = runtime.CreateNode("top");
    Node* middle = top->CreateChild("middle");
    Node* leaf = middle->CreateChild("leaf");
    Node* other = runtime.CreateNode("other");
    other->SetLocalPosition({-3, 1, 2});
    other->SetLocalEulerAngles({0, -45, 0});
    other->SetLocalScale({1, 3, 1});
    leaf->SetLocalPosition({0.5f, 0, 1});
    leaf->SetLocalEulerAngles({0, 30, 0});
    leaf->SetLocalScale({1, 2, 1});

    auto expectMatchesChain = [&](const std::string& step) {
        Mat4 world(1);
        Quat rotation(1, 0, 0, 0);
        Vec3 scale(1);
        std::vector<const Node*> chain;
        for (const Node* n = leaf; n; n = n->Parent())
            chain.insert(chain.begin(), n);
        for (const Node* n : chain) {
            world = world * glm::translate(Mat4(1), n->LocalPosition()) *
                    glm::mat4_cast(n->LocalRotation()) * glm::scale(Mat4(1), n->LocalScale());
            rotation = rotation * n->LocalRotation();
            scale = scale * n->LocalScale();
        }
        const Vec3 position(world[3]);
        EXPECT_NEAR(glm::distance(leaf->Position(), position), 0, 1e-4) << step;
        EXPECT_NEAR(std::abs(glm::dot(leaf->Rotation(), rotation)), 1, 1e-5) << step;
        EXPECT_NEAR(glm::distance(leaf->LossyScale(), scale), 0, 1e-5) << step;
        const Vec3 probe(1, 2, 3);
        const Vec3 local(glm::inverse(world) * Vec4(probe, 1));
        EXPECT_NEAR(glm::distance(leaf->InverseTransformPoint(probe), local), 0, 1e-4) << step;
    };

    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"start", [] {}},
        {"top moved",
         [&] {
             top->SetLocalPosition({4, 0, -1});
         }},
        {"top turned",
         [&] {
             top->SetLocalEulerAngles({0, 90, 0});
         }},
        {"top scaled",
         [&] {
             top->SetLocalScale({2, 2, 2});
         }},
        {"middle moved",
         [&] {
             middle->SetLocalPosition({0, 1, 0});
         }},
        {"middle turned",
         [&] {
             middle->SetLocalEulerAngles({10, 20, 0});
         }},
        {"middle under other", [&] { middle->SetParent(other); }},
        {"other turned",
         [&] {
             other->SetLocalEulerAngles({0, 60, 0});
         }},
        {"middle back, locals kept", [&] { middle->SetParent(top, false); }},
        {"leaf to the root", [&] { leaf->SetParent(nullptr); }},
        {"leaf under top", [&] { leaf->SetParent(top); }},
        {"top scaled again",
         [&] {
             top->SetLocalScale({1, 0.5f, 1});
         }},
    };
    for (const auto& [name, change] : steps) {
        // Read first so that what is kept is stale unless the change reached it.
        (void)leaf->Position();
        (void)leaf->Rotation();
        (void)leaf->LossyScale();
        (void)leaf->InverseTransformPoint({0, 0, 0});
        change();
        expectMatchesChain(name);
    }
}

// Moving a node keeps its world rotation and scale; the children's world
// places and the way back into their space follow it.
TEST(NodeTest, MovingAParentOnlyShiftsItsChildren) {
    Runtime runtime;
    Node* parent = runtime.CreateNode("p");
    parent->SetLocalEulerAngles({0, 90, 0});
    Node* child = parent->CreateChild("c");
    child->SetLocalPosition({0, 0, 1});
    const Quat rotation = child->Rotation();
    const Vec3 before = child->Position();
    const Vec3 world(5, 5, 5);
    const Vec3 localBefore = child->InverseTransformPoint(world);
    parent->SetLocalPosition({0, 2, 0});
    EXPECT_NEAR(glm::distance(child->Position(), before + Vec3(0, 2, 0)), 0, 1e-5);
    EXPECT_NEAR(std::abs(glm::dot(child->Rotation(), rotation)), 1, 1e-6);
    EXPECT_NEAR(glm::distance(child->InverseTransformPoint(world + Vec3(0, 2, 0)), localBefore), 0,
                1e-5);
}

TEST(NodeTest, EulerAnglesRoundTrip) {
    for (Vec3 e : {Vec3(0, 90, 0), Vec3(30, 45, 10), Vec3(0, 270, 0), Vec3(10, 0, 350)}) {
        const Vec3 back = EulerFromQuat(QuatFromEuler(e));
        const Quat a = QuatFromEuler(e), b = QuatFromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
}

bool BuildScene(Runtime& runtime, const std::string& name) {
    runtime.CreateNode(name + "_root");
    return name != "broken";
}

TEST(NodeTest, SceneLoadsReplaceNonPersistentRootsAndNotify) {
    Journal journal;  // outlives the runtime, whose shutdown still reports
    Runtime runtime;
    int hooks = 0;
    runtime.AddLoadHook([&] {
        ++hooks;
        journal.push_back("hook");
    });
    runtime.Scenes().SetBuilder(BuildScene);
    const auto unloaded = runtime.Scenes().AddUnloadedListener(
        [&](const std::string& n) { journal.push_back("-" + n); });
    const auto loaded = runtime.Scenes().AddLoadedListener(
        [&](const std::string& n) { journal.push_back("+" + n); });

    Node* keep = runtime.CreateNode("Services");
    keep->SetPersistent(true);
    ASSERT_TRUE(runtime.Scenes().LoadScene("first"));
    ASSERT_TRUE(runtime.Scenes().LoadScene("second"));
    EXPECT_EQ(journal, (Journal{"hook", "+first", "-first", "+second"}));
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(runtime.Find("first_root"), nullptr);
    EXPECT_NE(runtime.Find("second_root"), nullptr);
    EXPECT_EQ(runtime.Find("Services"), keep);

    // A load asked for inside a frame happens at its end.
    keep->AddComponent<Probe>(journal, "s")->onUpdate = [&] {
        if (runtime.Scenes().ActiveSceneName() == "second")
            runtime.Scenes().LoadScene("third");
    };
    runtime.Step(kDt);
    EXPECT_EQ(runtime.Scenes().ActiveSceneName(), "third");
    EXPECT_FALSE(runtime.Scenes().LoadScene("broken"));
}

}  // namespace

namespace {
// With `report` set, looks at its destroy token while it is destroyed.
class Waiter : public Component {
  public:
    bool* report = nullptr;

  protected:
    void OnDestroy() override {
        if (report)
            *report = DestroyToken().IsCancellationRequested();
    }
};
}  // namespace

TEST(NodeTest, DestroyTokensAreCancelledWhenTheComponentGoes) {
    Runtime runtime;
    Node* node = runtime.CreateNode("Waiting");
    auto* asked = node->AddComponent<Waiter>();
    auto* late = node->AddComponent<Waiter>();
    bool lateSawCancelled = false;
    late->report = &lateSawCancelled;
    const CancellationToken token = asked->DestroyToken();
    ASSERT_TRUE(token.CanBeCanceled());
    runtime.Step(kDt);
    EXPECT_FALSE(token.IsCancellationRequested());
    node->Destroy();
    EXPECT_FALSE(token.IsCancellationRequested());  // not before the end of the frame
    runtime.Step(kDt);
    EXPECT_TRUE(token.IsCancellationRequested());
    // One first asked for while its component is being destroyed is cancelled already.
    EXPECT_TRUE(lateSawCancelled);
}
