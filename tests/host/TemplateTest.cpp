/*
 * Writes small JSON templates into a temporary directory, builds them through a Runtime and checks
 * the resulting node trees, component fields, references and error texts. The component classes
 * act as probes: ReadFields pulls values and references out of a FieldReader, and some classes
 * record what was in place at Awake or how often they were read. The fixture points the template
 * library at the directory and registers the types it shares between tests, while tests that use
 * Lamp register it themselves. A test writes its files or in-memory templates before it
 * instantiates them, directly or through ErrorOf, which turns a TemplateError into text. Nodes of
 * a failed build are gone once a frame has ended, so tests that count leftovers call Step first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/TempDir.h"
#include "host/core/Runtime.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"

using namespace host;
using nlohmann::json;

namespace {

class Seat : public Component {
  public:
    std::string TypeName() const override { return "Seat"; }
    void ReadFields(FieldReader& f) override { f.Read("index", index); }
    // No template here gives -1, so a Seat whose index was not read cannot pass for seat 0.
    int index = -1;
};

// Nested objects and lists of objects, with references inside them.
class Grid : public Component {
  public:
    std::string TypeName() const override { return "Grid"; }
    struct Line {
        std::vector<host::Node*> lots;
        bool road = false;
    };
    void ReadFields(FieldReader& f) override {
        // Sized before ReadList because the callback writes to lines[i], which would otherwise be
        // past the end. It also means that the vector does not grow while references to its
        // elements are handed to the readers.
        lines.resize(f.ListSize("lines"));
        f.ReadList("lines", [this](FieldReader& line, size_t i) {
            line.Read("road", lines[i].road);
            line.ReadNodes("lots", lines[i].lots);
        });
        // The inner reader is relative to the nested object, so title comes from /meta/title and
        // not from a key of the component itself.
        f.ReadObject("meta", [this](FieldReader& meta) { meta.Read("title", title); });
    }
    std::vector<Line> lines;
    std::string title;
};

class Car : public Component {
  public:
    std::string TypeName() const override { return "Car"; }
    // Templates may leave out any of these keys: the Hud node of the scene test gives only a roof
    // and still loads.
    void ReadFields(FieldReader& f) override {
        f.Read("speed", speed);
        f.Read("tint", tint);
        f.Read("rider", rider);
        // Each entry names a node, but what ends up in the vector is that node's Seat component. A
        // node that exists without a Seat is therefore an error of its own, separate from a path
        // that finds no node.
        f.ReadComponents("seats", seats);
        f.ReadNode("roof", roof);
    }
    void Awake() override {
        // Fields and references are in place before Awake.
        seatsAtAwake = seats.size();
        roofAtAwake = roof != nullptr;
    }
    float speed = 1;
    Color tint;
    TemplateRef rider;
    std::vector<Seat*> seats;
    host::Node* roof = nullptr;
    // Stays 0 until Awake runs, which lets a test tell an instance that is merely built from one
    // that has woken.
    size_t seatsAtAwake = 0;
    bool roofAtAwake = false;
};

// Fields that only set its own values, so it may be registered to be copied;
// `aim` is the exception that makes an instance read its own.
class Lamp : public Component {
  public:
    // RegisterCopyable is called without a name, unlike Register, so the type has to supply it.
    static constexpr std::string_view kTypeName = "Lamp";
    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& f) override {
        ++reads;
        f.Read("glow", glow);
        f.Read("steps", steps);
        // A node pointer belongs to one instance's tree. Copied from a lamp that was read earlier,
        // it would point into another instance.
        f.ReadNode("aim", aim);
    }
    Color glow;
    std::vector<int> steps;
    host::Node* aim = nullptr;
    int awakes = 0;
    // Shared by all lamps in the process and raised by every test that reads one, so a test that
    // checks it must set it back to 0 first.
    static inline int reads = 0;

  protected:
    void Awake() override { ++awakes; }
};

class TemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.Path();
        std::filesystem::create_directories(dir_ / "Scenes");
        runtime_.Templates().SetRoot(dir_);
        // The string is the value looked up for "type" in the JSON. It need not match the class: a
        // later test registers Seat as "Plane".
        runtime_.Templates().Registry().Register<Car>("Car");
        runtime_.Templates().Registry().Register<Seat>("Seat");
        runtime_.Templates().Registry().Register<Grid>("Grid");
    }

    void Write(const std::string& name, const std::string& text) {
        // A name may contain a folder, as in "Scenes/Level", and ofstream does not create missing
        // directories.
        std::filesystem::create_directories((dir_ / (name + ".json")).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the whole text is on disk before the library opens the file.
        std::ofstream(dir_ / (name + ".json")) << text;
    }

    // Returns an empty string when the build succeeds, and the new instance then stays in the
    // runtime as a root. Tests that count roots or look at the last one depend on this. Exceptions
    // other than TemplateError pass through and fail the test.
    std::string ErrorOf(const std::string& name) {
        try {
            runtime_.Templates().Instantiate(name);
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "";
    }

    Runtime runtime_;
    testing_support::TempDir temp_{"templates"};
    std::filesystem::path dir_;
};

// The component refers to nodes that appear after it in the text, as children of its own node, so
// its references can be resolved only when the subtree exists. Speed differs from the default in
// Car, so a value that was never read shows up.
const char* kCar = R"({
  "name": "Car", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [{"type": "Car", "speed": 2.5, "tint": "#FF000080",
                  "rider": {"template": "Rider"},
                  "seats": [{"node": "Seats/S0"}, {"node": "Seats/S1"}],
                  "roof": {"node": "Roof"}}],
  "children": [
    {"name": "Seats", "children": [
      {"name": "S0", "components": [{"type": "Seat", "index": 0}]},
      {"name": "S1", "components": [{"type": "Seat", "index": 1}]}]},
    {"name": "Roof", "active": false}
  ]
})";

TEST_F(TemplateTest, BuildsTreeFieldsAndReferences) {
    Write("Rider", R"({"name": "Rider"})");
    Write("Car", kCar);
    Node* parent = runtime_.CreateNode("Board");
    Node* car = runtime_.Templates().Instantiate("Car", parent);

    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Parent(), parent);
    EXPECT_FLOAT_EQ(car->LocalPosition().y, 2);
    EXPECT_NEAR(car->LocalEulerAngles().y, 90, 1e-3);
    auto* c = car->GetComponent<Car>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    // The last two digits of "#FF000080" are the alpha: 0x80 is 128, hence 128 / 255.
    EXPECT_NEAR(c->tint.a, 128 / 255.0f, 1e-6);
    ASSERT_TRUE(c->rider);
    EXPECT_EQ(c->rider->name, "Rider");
    ASSERT_EQ(c->seats.size(), 2u);
    EXPECT_EQ(c->seats[1]->index, 1);
    // Roof is inactive in the template, so both the stored reference and Find have to reach nodes
    // that are switched off.
    EXPECT_EQ(c->roof, car->Find("Roof"));
    EXPECT_FALSE(c->roof->ActiveSelf());
    EXPECT_EQ(c->seatsAtAwake, 2u);
    EXPECT_TRUE(c->roofAtAwake);

    // A nested template instance keeps its references and takes overrides.
    Write("Pair", R"({"name": "Pair", "children": [
        {"template": "Car", "name": "Left", "position": [-1, 0, 0]},
        {"template": "Car", "name": "Right"}]})");
    Node* pair = runtime_.Templates().Instantiate("Pair");
    Node* left = pair->Find("Left");
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->LocalPosition().x, -1);
    // Both halves of the pair contain a Roof. The comparison shows that the path was resolved from
    // the nested instance's own top node and not from Pair.
    EXPECT_EQ(left->GetComponent<Car>()->roof, left->Find("Roof"));
}

// Made asleep: built with its fields and references, nothing woken until the
// caller activates the top node.
TEST_F(TemplateTest, AnInstanceMadeAsleepWakesWhenActivated) {
    Write("Rider", R"({"name": "Rider"})");
    Write("Car", kCar);
    // This overload takes a template that is already loaded, then the parent, then whether the
    // instance starts active.
    Node* car = runtime_.Templates().Instantiate(runtime_.Templates().Load("Car"), nullptr, false);
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->ActiveSelf());
    auto* c = car->GetComponent<Car>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->seats.size(), 2u);
    EXPECT_EQ(c->seatsAtAwake, 0u);  // no Awake yet
    // ActiveSelf is a node's own flag. Only the top node is switched off, so activating that one
    // node is enough to wake everything below it.
    EXPECT_TRUE(car->Find("Seats")->ActiveSelf());
    car->SetActive(true);
    // Checked without a Step in between: Awake has to run within SetActive, not at the next frame.
    EXPECT_EQ(c->seatsAtAwake, 2u);
    EXPECT_TRUE(c->roofAtAwake);
}

TEST_F(TemplateTest, NestedObjectsAndListsResolveTheirReferences) {
    // B is named by both lines and has to resolve to the same node each time. The second line
    // leaves out road, which must then keep its false default.
    Write("Board", R"({"name": "Board",
        "components": [{"type": "Grid", "meta": {"title": "one"}, "lines": [
            {"road": true, "lots": [{"node": "A"}, {"node": "B"}]},
            {"lots": [{"node": "B"}]}]}],
        "children": [{"name": "A"}, {"name": "B"}]})");
    Node* board = runtime_.Templates().Instantiate("Board");
    auto* grid = board->GetComponent<Grid>();
    ASSERT_EQ(grid->lines.size(), 2u);
    EXPECT_TRUE(grid->lines[0].road);
    EXPECT_FALSE(grid->lines[1].road);
    EXPECT_EQ(grid->lines[0].lots[1], board->Find("B"));
    EXPECT_EQ(grid->lines[1].lots[0], board->Find("B"));
    EXPECT_EQ(grid->title, "one");

    Write("BadBoard",
          R"({"components": [{"type": "Grid", "lines": [{"lots": [{"node": "Z"}]}]}]})");
    // The path carries the index of the component and of the line, but ends at the field name: the
    // position inside lots is not part of it.
    EXPECT_NE(ErrorOf("BadBoard").find("BadBoard.json: /components/0/lines/0/lots: no node at 'Z'"),
              std::string::npos);
}

TEST_F(TemplateTest, MalformedTemplatesNameTheFileAndThePath) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each expected text is searched for as a substring, so a case may give only the start of a
    // message, as the Missing one does. The last case names itself and would recurse without end
    // if nesting were not limited.
    const Case cases[] = {
        {"{ not json", "Bad.json: /: not valid JSON"},
        {R"({"components": [{"type": "Car", "speed": "fast"}]})",
         "Bad.json: /components/0/speed: expected a number"},
        {R"({"children": [{"components": [{"type": "Plane"}]}]})",
         "Bad.json: /children/0/components/0: unknown component type Plane"},
        {R"({"components": [{"type": "Car", "roof": {"node": "Nope"}}]})",
         "Bad.json: /components/0/roof: no node at 'Nope'"},
        {R"({"components": [{"type": "Car", "seats": [{"node": ""}]}]})",
         "Bad.json: /components/0/seats: node 'Node' has no such component"},
        {R"({"position": [1, 2]})", "Bad.json: /position: expected [x, y, z]"},
        // A template field without its name, or not an object at all.
        {R"({"components": [{"type": "Car", "rider": {"name": "Rider"}}]})",
         "Bad.json: /components/0/rider: expected {\"template\": name}"},
        {R"({"components": [{"type": "Car", "rider": ["Rider"]}]})",
         "Bad.json: /components/0/rider: expected {\"template\": name}"},
        {R"({"children": [{"template": "Missing"}]})", "Bad.json: /children/0/template:"},
        {R"({"template": "Bad"})", "nest too deep"},
    };
    for (const auto& c : cases) {
        Write("Bad", c.text);
        // All cases reuse one file name, so a description kept from the case before could
        // otherwise answer for the new text.
        runtime_.Templates().SetRoot(dir_);  // drop the cache
        const std::string error = ErrorOf("Bad");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n got: " << error;
    }
    // A name that climbs out of the root is refused with its own message, distinct from that of a
    // file that does not exist.
    EXPECT_NE(ErrorOf("../outside").find("leaves the resources folder"), std::string::npos);
    EXPECT_NE(ErrorOf("Nowhere").find("Nowhere.json: /: file not found"), std::string::npos);

    // Failed builds leave nothing behind once the frame ends.
    runtime_.Step(0.016f);
    EXPECT_TRUE(runtime_.Roots().empty());
}

// {"children": [{"children": [... levels deep ...]}]}, the innermost node given.
std::string Nested(int levels, const std::string& innermost = "{}") {
    std::string text = innermost;
    // Wraps from the inside out, one parent per round. Nested(2) gives L, its child L and then the
    // innermost node: three nodes, with the last one two levels below the top.
    for (int i = 0; i < levels; ++i)
        text = R"({"name": "L", "children": [)" + text + "]}";
    return text;
}

TEST_F(TemplateTest, ChildrenCountTowardsTheDepth) {
    // The two files that follow sit on either side of the boundary: the innermost node may be
    // exactly limit levels below the top, and one more is refused.
    const int limit = TemplateLibrary::kMaxDepth;
    Write("AtLimit", Nested(limit));
    EXPECT_NE(runtime_.Templates().Instantiate("AtLimit"), nullptr);

    Write("OneTooDeep", Nested(limit + 1));
    EXPECT_NE(ErrorOf("OneTooDeep").find("levels deep"), std::string::npos);
    Write("FarTooDeep", Nested(5000));  // used to exhaust the stack at some depth
    EXPECT_NE(ErrorOf("FarTooDeep").find("levels deep"), std::string::npos);

    // Levels add up through templates naming templates.
    Write("Lower", Nested(limit / 2 + 1));
    // For an even limit the two files together come to limit + 1 levels, for example 5 + 6 = 11
    // with a limit of 10, although each of them alone stays within it.
    Write("Upper", Nested(limit / 2, R"({"template": "Lower"})"));
    EXPECT_NE(ErrorOf("Upper").find("levels deep"), std::string::npos);

    runtime_.Step(0.016f);
    EXPECT_EQ(runtime_.Roots().size(), 1u);  // only AtLimit is left
}

TEST_F(TemplateTest, AnInstantiationHasANodeBudget) {
    // Each names the next twice: 2^16 nodes from sixteen small files.
    const int kFiles = 16;
    Write("Fork" + std::to_string(kFiles), R"({"name": "Leaf"})");
    // Builds a chain in which Fork0 names Fork1 twice, and so on down to the leaf in Fork16. It is
    // only sixteen levels deep, so the node budget has to stop Fork0 and not the depth limit.
    for (int i = kFiles - 1; i >= 0; --i) {
        const std::string next = "Fork" + std::to_string(i + 1);
        Write("Fork" + std::to_string(i), R"({"children": [{"template": ")" + next +
                                              R"("}, {"template": ")" + next + R"("}]})");
    }
    EXPECT_NE(runtime_.Templates().Instantiate("Fork6"), nullptr);  // 2^10 nodes are fine
    // Counting the inner nodes too, the full tree would have 2^17 - 1 = 131071 nodes.
    const std::string error = ErrorOf("Fork0");
    EXPECT_NE(
        error.find("builds more than " + std::to_string(TemplateLibrary::kMaxNodes) + " nodes"),
        std::string::npos)
        << error;

    Write("Scenes/Forest", R"({"nodes": [{"template": "Fork0"}]})");
    // The same failure inside a scene is reported by the return value, not by an exception that
    // reaches the caller.
    EXPECT_FALSE(runtime_.Scenes().LoadScene("Forest"));

    runtime_.Step(0.016f);
    size_t nodes = 0;
    // A std::function because the lambda calls itself by name, which a variable declared with auto
    // would not allow.
    std::function<void(Node*)> count = [&](Node* n) {
        ++nodes;
        for (size_t i = 0; i < n->ChildCount(); ++i)
            count(n->Child(i));
    };
    for (const auto& root : runtime_.Roots())
        count(root.get());
    // Fork6 is ten doublings above the leaf: 1024 leaves and 1023 inner nodes, 2047 together.
    EXPECT_EQ(nodes, (size_t{1} << 11) - 1);  // the Fork6 tree, nothing of the failed ones
}

TEST_F(TemplateTest, SceneFileRootsReferToEachOtherByPath) {
    Write("Rider", R"({"name": "Rider"})");
    Write("Car", kCar);
    // In a scene a path may start with the name of another root. Hud reaches Roof through Board
    // and through the Car template nested there under the overriding name Car0.
    Write("Scenes/Level", R"({"nodes": [
        {"name": "Board", "children": [{"template": "Car", "name": "Car0"}]},
        {"name": "Hud", "components": [{"type": "Car", "roof": {"node": "Board/Car0/Roof"}}]}
    ]})");
    ASSERT_TRUE(runtime_.Scenes().LoadScene("Level"));
    Node* hud = runtime_.Find("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetComponent<Car>()->roof, runtime_.Find("Board/Car0/Roof"));

    // The root list has to be a JSON array; an object in its place makes the load return false.
    Write("Scenes/Broken", R"({"nodes": {}})");
    EXPECT_FALSE(runtime_.Scenes().LoadScene("Broken"));
}

}  // namespace

namespace {

// A tree as text: names, activity, positions and component types, depth-first.
std::string Shape(const Node& node, int depth = 0) {
    // std::to_string prints a float with six decimals, so a node at (1, 2) gives "Right
    // @1.000000,2.000000," and each component then adds a space and its type name. Only x and y
    // are included, so a difference in z would not show.
    std::string text = std::string(static_cast<size_t>(depth) * 2, ' ') + node.Name() +
                       (node.ActiveSelf() ? "" : " (off)") + " @" +
                       std::to_string(node.LocalPosition().x) + "," +
                       std::to_string(node.LocalPosition().y) + ",";
    for (const auto& c : node.Components())
        text += " " + c->TypeName();
    text += "\n";
    for (const auto& child : node.Children())
        text += Shape(*child, depth + 1);
    return text;
}

}  // namespace

// Templates are read into a ready description once; every instance built
// from it is the same tree with the same fields and references of its own.
TEST_F(TemplateTest, EveryInstanceOfATemplateIsTheSameTree) {
    Write("Rider", R"({"name": "Rider"})");
    Write("Car", kCar);
    Write("Pair", R"({"name": "Pair", "children": [
        {"template": "Car", "name": "Left", "position": [-1, 0, 0], "active": false},
        {"template": "Car", "name": "Right", "components": [{"type": "Seat", "index": 7}]}]})");
    Node* first = runtime_.Templates().Instantiate("Pair");
    const std::string shape = Shape(*first);
    EXPECT_NE(shape.find("Left (off)"), std::string::npos) << shape;
    // Right gives no position and keeps the template's own, and the Seat it adds comes after the
    // Car it inherits.
    EXPECT_NE(shape.find("Right @1.000000,2.000000, Car Seat"), std::string::npos) << shape;
    // Repeated so that anything one build changed in the shared description would show in a later
    // instance.
    for (int i = 0; i < 3; ++i) {
        Node* again = runtime_.Templates().Instantiate("Pair");
        EXPECT_EQ(Shape(*again), shape);
        // References point into their own instance.
        Node* right = again->Find("Right");
        EXPECT_EQ(right->GetComponent<Car>()->roof, right->Find("Roof"));
        EXPECT_EQ(right->GetComponent<Car>()->seats[0],
                  right->Find("Seats/S0")->GetComponent<Seat>());
        // Exactly the inherited Car and the added Seat. If additions piled up in the template,
        // this count would grow from one instance to the next.
        EXPECT_EQ(right->Components().size(), 2u);
    }
}

TEST_F(TemplateTest, ANestedTemplateReplacedInMemoryShowsInTheNextInstance) {
    Write("Pair", R"({"name": "Pair", "children": [{"template": "Part"}]})");
    // There is no file for Part: the name is known only through this call, and the nested
    // reference in Pair has to find it there.
    runtime_.Templates().FromJson("Part", json::parse(R"({"name": "Old"})"));
    EXPECT_NE(runtime_.Templates().Instantiate("Pair")->Find("Old"), nullptr);
    // Pair is neither rewritten nor dropped from the cache, so whatever was prepared for it during
    // the first build must not hold on to the old Part.
    runtime_.Templates().FromJson("Part", json::parse(R"({"name": "New"})"));
    Node* pair = runtime_.Templates().Instantiate("Pair");
    EXPECT_EQ(pair->Find("Old"), nullptr);
    EXPECT_NE(pair->Find("New"), nullptr);
}

// A template that cannot be built says so on every attempt, and builds once
// what it lacked is there.
TEST_F(TemplateTest, ABrokenTemplateFailsEveryTimeUntilItsTypeIsRegistered) {
    Write("Plane", R"({"children": [{"components": [{"type": "Plane"}]}]})");
    // The second round shows that a failed attempt leaves nothing behind that would change the
    // outcome or the message of the next one.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(ErrorOf("Plane").find("Plane.json: /children/0/components/0: unknown component "
                                        "type Plane"),
                  std::string::npos);
    runtime_.Templates().Registry().Register<Seat>("Plane");
    EXPECT_EQ(ErrorOf("Plane"), "");
    runtime_.Step(0.016f);
    EXPECT_EQ(runtime_.Roots().size(), 1u);  // the failed attempts left nothing
}

TEST_F(TemplateTest, ColoursReadAsHexOrLists) {
    struct Case {
        const char* value;
        bool ok;
        Color expected;
    };
    // Each pair of hex digits is one channel over 255: "#0B1630B0" gives 11, 22, 48 and 176.
    // Without a fourth channel alpha is 1. Several rejected strings have the right length but a
    // space or sign where a digit belongs, which conversions like strtol would accept, so every
    // character has to be checked.
    const Case cases[] = {
        {R"("#FF8000")", true, {1, 128 / 255.0f, 0, 1}},
        {R"("#ff8000")", true, {1, 128 / 255.0f, 0, 1}},
        {R"("#0B1630B0")", true, {11 / 255.0f, 22 / 255.0f, 48 / 255.0f, 176 / 255.0f}},
        {"[0.5, 0.25, 1]", true, {0.5f, 0.25f, 1, 1}},
        {"[0.5, 0.25, 1, 0.5]", true, {0.5f, 0.25f, 1, 0.5f}},
        {R"("#FF80")", false, {}},
        {R"("FF8000A")", false, {}},
        {R"("#GG8000")", false, {}},
        {R"("# F8000")", false, {}},
        {R"("#+F8000")", false, {}},
        {R"("#-18000")", false, {}},
        {"[1, 2]", false, {}},
    };
    for (const auto& c : cases) {
        runtime_.Templates().SetRoot(dir_);
        // The value is inserted as it stands, so hex cases bring their own JSON quotes and list
        // cases have none.
        Write("Tinted",
              std::string(R"({"components": [{"type": "Car", "tint": )") + c.value + "}]}");
        const std::string error = ErrorOf("Tinted");
        if (!c.ok) {
            EXPECT_NE(error.find("/components/0/tint: expected"), std::string::npos)
                << c.value << "\n got: " << error;
            continue;
        }
        ASSERT_EQ(error, "") << c.value;
        // ErrorOf leaves each successful instance in the runtime, so earlier colours are still
        // there and the newest root is the one just built.
        const Color tint = runtime_.Roots().back()->GetComponent<Car>()->tint;
        EXPECT_NEAR(tint.r, c.expected.r, 1e-6) << c.value;
        EXPECT_NEAR(tint.g, c.expected.g, 1e-6) << c.value;
        EXPECT_NEAR(tint.b, c.expected.b, 1e-6) << c.value;
        EXPECT_NEAR(tint.a, c.expected.a, 1e-6) << c.value;
    }
}

TEST_F(TemplateTest, ACopyableComponentIsReadOnceAndEveryInstanceGetsItsOwnCopy) {
    runtime_.Templates().Registry().RegisterCopyable<Lamp>();
    Write("Post", R"({"name": "Post", "children": [
        {"name": "Head", "components": [{"type": "Lamp", "glow": "#FF8000", "steps": [1, 2]}]}]})");
    Lamp::reads = 0;
    std::vector<Lamp*> lamps;
    for (int i = 0; i < 3; ++i) {
        Node* post = runtime_.Templates().Instantiate("Post");
        lamps.push_back(post->Find("Head")->GetComponent<Lamp>());
        ASSERT_NE(lamps.back(), nullptr);
    }
    // Three instances but one read: the fields were parsed once and the lamps filled by copying.
    EXPECT_EQ(Lamp::reads, 1);
    for (Lamp* lamp : lamps) {
        EXPECT_NEAR(lamp->glow.g, 128 / 255.0f, 1e-6);
        EXPECT_EQ(lamp->steps, (std::vector<int>{1, 2}));
        EXPECT_EQ(lamp->awakes, 1);  // each copy wakes on its own
        EXPECT_TRUE(lamp->IsActiveAndEnabled());
    }
    // Copies share nothing: a change to one stays in it, and each has its own life.
    lamps[0]->steps.push_back(3);
    EXPECT_EQ(lamps[1]->steps, (std::vector<int>{1, 2}));
    // The weak handles are taken before the destruction, since lamps[0] must not be dereferenced
    // after the Step below.
    const Weak<Lamp> first(lamps[0]);
    const Weak<Lamp> second(lamps[1]);
    lamps[0]->Node().Root()->Destroy();
    runtime_.Step(0.016f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
}

TEST_F(TemplateTest, ACopyableComponentNamingANodeReadsItsFieldsForEachInstance) {
    runtime_.Templates().Registry().RegisterCopyable<Lamp>();
    Write("Post", R"({"name": "Post", "children": [
        {"name": "Head", "components": [{"type": "Lamp", "steps": [4], "aim": {"node": "Base"}}]},
        {"name": "Base"}]})");
    // One instance would not be enough: if aim were copied, the first lamp could still be right,
    // and only later ones would point to the first instance's Base.
    for (int i = 0; i < 3; ++i) {
        Node* post = runtime_.Templates().Instantiate("Post");
        const Lamp* lamp = post->Find("Head")->GetComponent<Lamp>();
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->aim, post->Find("Base"));
        EXPECT_EQ(lamp->steps, (std::vector<int>{4}));
    }
}

TEST_F(TemplateTest, ACopyableTypeNameRegisteredAnewBuildsTheNewType) {
    runtime_.Templates().Registry().RegisterCopyable<Lamp>();
    // The text holds keys for both types. Lamp does not read index and Seat does not read steps,
    // so the same file builds with either, and unknown keys are no error.
    Write("Post", R"({"components": [{"type": "Lamp", "index": 3, "steps": [5]}]})");
    const Lamp* lamp = runtime_.Templates().Instantiate("Post")->GetComponent<Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->steps, (std::vector<int>{5}));
    // Takes over the name from the copyable registration. Post itself is unchanged, so a lamp kept
    // ready for copying must not be used any more.
    runtime_.Templates().Registry().Register<Seat>("Lamp");
    Node* post = runtime_.Templates().Instantiate("Post");
    EXPECT_EQ(post->GetComponent<Lamp>(), nullptr);
    ASSERT_NE(post->GetComponent<Seat>(), nullptr);
    EXPECT_EQ(post->GetComponent<Seat>()->index, 3);
}

TEST_F(TemplateTest, ACopyableComponentWithABadFieldFailsEveryTimeWhereItIs) {
    runtime_.Templates().Registry().RegisterCopyable<Lamp>();
    Write("Post", R"({"children": [{"components": [{"type": "Lamp", "glow": "#GG8000"}]}]})");
    // A lamp whose fields could not be read must not be kept as a source for copies, or the second
    // attempt would succeed with a wrong colour.
    for (int i = 0; i < 2; ++i) {
        const std::string error = ErrorOf("Post");
        EXPECT_NE(error.find("Post.json: /children/0/components/0/glow: expected"),
                  std::string::npos)
            << error;
    }
    runtime_.Step(0.016f);
    EXPECT_TRUE(runtime_.Roots().empty());  // the failed attempts left nothing
}
