/*
 * Builds small UI scenes under one canvas, runs frames, and checks both the components' own state
 * and the draw calls they lead to. Elements are made through the fixture, Run advances the clock
 * in sixtieths of a second, and DrawUi passes the UI through the drawer into a renderer that
 * records its calls. Checks on animation read the node's scale after Run, and checks on drawing
 * read the recorded vertices, text or call count. Font detection and shape sprites are tested
 * directly, without a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "host/render/HostComponents.h"
#include "host/render/NullRenderer.h"
#include "host/render/UiDrawer.h"
#include "host/scene/Template.h"
#include "host/ui/Animator.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/ParticleSystem.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RichText.h"
#include "host/ui/Sprites.h"
#include "host/ui/Text.h"
#include "host/ui/UiOutline.h"
#include "host/ui/UiSystem.h"
#include "host/ui/UiTweens.h"

namespace host {
namespace {

constexpr float kFrame = 1.0f / 60;

// Screen and renderer have the same 540 x 960 size, so one UI unit is one pixel and expected
// positions can be worked out straight from the rect sizes.
class UiComponentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.SetScreenSize(540, 960);
        canvas = runtime.CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // Only the size is set, so the element sits at the centre of the canvas; the text test relies
    // on this for its origin.
    Node* Element(const std::string& name, Vec2 size) {
        Node* node = runtime.CreateNode(name, canvas);
        node->AddComponent<RectTransform>()->sizeDelta = size;
        return node;
    }

    void Run(float seconds) {
        // t is a sum of rounded sixtieths and may end slightly below `seconds`. The slack keeps
        // that from adding a frame: 0.25 s is 15 frames.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame)
            runtime.Step(kFrame);
    }

    // Returns a copy of the calls of this one frame, so an earlier result stays usable after the
    // next DrawUi.
    std::vector<NullRenderer::Call> DrawUi() {
        renderer.Begin({});
        drawer.Draw(ui, renderer);
        renderer.End();
        return renderer.Calls();
    }

    // Declared before `ui`, which is constructed from it. Members are destroyed in reverse, so the
    // UI system also goes before the runtime it refers to.
    Runtime runtime;
    UiSystem ui{runtime};
    NullRenderer renderer{540, 960};
    UiDrawer drawer;
    Node* canvas = nullptr;
};

TEST_F(UiComponentsTest, AWarningPulseRunsWhileEnabledAndRestoresWhenSwitchedOff) {
    Node* counter = Element("MoveCounter_tr", {100, 100});
    auto* animator = counter->AddComponent<Animator>();
    // A looping pulse that lasts 0.5 s and grows the node by 0.2, so its peak is 1.2 at 0.25 s.
    animator->clips.push_back({"Warning", AnimationKind::Pulse, 0.5f, 0.2f, true});
    animator->SetEnabled(false);  // as the screen does at creation
    Run(0.25f);
    EXPECT_EQ(counter->LocalScale(), Vec3(1));
    EXPECT_FALSE(animator->IsPlaying());

    animator->SetEnabled(true);
    Run(0.25f);  // half a cycle: at its largest
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_EQ(animator->CurrentClip(), "Warning");
    EXPECT_NEAR(counter->LocalScale().x, 1.2f, 0.01f);
    Run(0.25f);
    EXPECT_NEAR(counter->LocalScale().x, 1.0f, 0.01f);
    Run(0.1f);
    // 0.6 s after being enabled, past the end of the first cycle. A clip that played once would be
    // resting at 1.
    EXPECT_GT(counter->LocalScale().x, 1.01f);  // it loops

    animator->SetEnabled(false);
    // No frame runs between switching off and this check: disabling itself puts the scale back.
    EXPECT_EQ(counter->LocalScale(), Vec3(1));
}

TEST_F(UiComponentsTest, APlayedOneShotClipEndsAtRest) {
    Node* hand = Element("Hand", {100, 100});
    auto* animator = hand->AddComponent<Animator>();
    // Without this the clip would start by itself; here it has to wait for Play.
    animator->playOnEnable = false;
    animator->clips.push_back({"handanim", AnimationKind::Tap, 0.3f, 0.2f, false});
    Run(kFrame);
    animator->Play("handanim");
    Run(0.15f);
    // Half way through the 0.3 s tap, where the node is pressed in by about 0.2.
    EXPECT_LT(hand->LocalScale().x, 0.85f);
    Run(0.3f);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(hand->LocalScale(), Vec3(1));
    // An unknown clip name leaves the animator idle.
    animator->Play("nothing");
    EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(UiComponentsTest, ABurstFliesFallsAndIsGone) {
    Node* node = Element("Confetti", {10, 10});
    auto* confetti = node->AddComponent<ParticleSystem>();
    confetti->burstCount = 30;
    confetti->lifetime = 1.0f;
    // With no variation all particles die at the same age, so the whole burst is gone after 0.3 +
    // 0.8 = 1.1 s.
    confetti->lifetimeVariation = 0;
    Run(kFrame);
    EXPECT_FALSE(confetti->IsAlive());
    confetti->Play();
    // Play creates the particles itself, before any further frame.
    ASSERT_EQ(confetti->Particles().size(), 30u);
    Run(0.3f);
    float highest = -1e9f;
    for (const Particle& p : confetti->Particles())
        highest = std::max(highest, p.position.y);
    EXPECT_GT(highest, 50);  // thrown upwards
    // The thirty particles go out in a single call.
    EXPECT_EQ(DrawUi().size(), 1u);
    Run(0.8f);
    EXPECT_FALSE(confetti->IsAlive());
    EXPECT_TRUE(DrawUi().empty());
}

TEST_F(UiComponentsTest, ImagesFadeWithTheirCanvasGroups) {
    Node* panel = Element("Panel", {400, 400});
    auto* group = panel->AddComponent<CanvasGroup>();
    Node* icon = runtime.CreateNode("Icon", panel);
    icon->AddComponent<RectTransform>();
    icon->AddComponent<Image>()->color = {1, 0, 0, 0.5f};
    group->alpha = 0.5f;
    auto calls = DrawUi();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].label, "Icon");
    // The two alphas multiply: 0.5 * 0.5 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(calls[0].vertices[0].color, (Rgba8{255, 0, 0, 64}));
    group->alpha = 0;
    // A fully transparent image is left out and not sent with alpha 0.
    EXPECT_TRUE(DrawUi().empty());
}

// The visible part is measured as the bounding box of the drawn vertices. A quarter of the 200
// wide image must span 50, and 0.3 of its height 30.
TEST_F(UiComponentsTest, AFilledImageShowsItsShare) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float expectedWidth, expectedHeight;
    };
    // A 200 x 100 image at one unit per pixel.
    const std::vector<Case> cases{
        {FillMethod::Horizontal, 0, 0.25f, 50, 100}, {FillMethod::Horizontal, 1, 0.5f, 100, 100},
        {FillMethod::Vertical, 0, 0.3f, 200, 30},    {FillMethod::Radial360, 0, 1.0f, 200, 100},
        {FillMethod::Radial360, 0, 0.5f, 100, 100},  // clockwise from the bottom: the left half
    };
    Node* node = Element("Bar", {200, 100});
    auto* image = node->AddComponent<Image>();
    image->type = ImageType::Filled;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        auto calls = DrawUi();
        // Stops the test if nothing was drawn, since calls[0] is read below.
        ASSERT_EQ(calls.size(), 1u);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vertex& v : calls[0].vertices) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        EXPECT_NEAR(maxX - minX, c.expectedWidth, 0.01f)
            << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_NEAR(maxY - minY, c.expectedHeight, 0.01f)
            << static_cast<int>(c.method) << " " << c.amount;
    }
    image->fillAmount = 0;
    EXPECT_TRUE(DrawUi().empty());
}

TEST_F(UiComponentsTest, FillAndFadeTweensDriveTheImage) {
    Node* node = Element("Bar", {200, 20});
    auto* image = node->AddComponent<Image>();
    image->type = ImageType::Filled;
    image->fillAmount = 0;
    tweens::FillAmount(image, 1, 0.5f).SetEase(Ease::Linear);
    tweens::Fade(image, 0.25f, 0.5f).SetEase(Ease::Linear);
    // Sixteen frames, about 0.267 s, put the fill near 0.53. The tolerance of 0.05 takes in that
    // extra frame.
    Run(0.25f + kFrame);
    EXPECT_NEAR(image->fillAmount, 0.5f, 0.05f);
    Run(0.5f);
    // Both tweens have run out and must rest on their end values.
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
}

TEST_F(UiComponentsTest, SlicedSpritesKeepTheirCorners) {
    Node* node = Element("Panel", {600, 300});
    auto* image = node->AddComponent<Image>();
    image->sprite = "roundrect24";
    image->type = ImageType::Sliced;
    auto calls = DrawUi();
    // Eight textured border pieces and a plain middle.
    size_t textured = 0, triangles = 0;
    for (const auto& call : calls) {
        textured += call.textured ? call.triangles : 0;
        triangles += call.triangles;
    }
    // Nine pieces of two triangles each make 18; the eight textured ones account for 16.
    EXPECT_EQ(triangles, 18u);
    EXPECT_EQ(textured, 16u);
    EXPECT_EQ(renderer.TexturesCreated(), 1);
    DrawUi();
    EXPECT_EQ(renderer.TexturesCreated(), 1);  // kept between frames
}

TEST_F(UiComponentsTest, TextsCarryTheirLayoutAndOutlineToTheRenderer) {
    Node* node = Element("Title_txt", {400, 100});
    auto* text = node->AddComponent<Text>();
    text->text = "LV. 7";
    text->fontSize = 40;
    text->alignment = TextAnchor::LowerRight;
    text->color = {1, 1, 1, 1};
    node->AddComponent<UiOutline>()->effectDistance = {2, -2};
    auto calls = DrawUi();
    ASSERT_EQ(calls.size(), 5u);  // four outline copies, then the text
    const TextDraw& draw = calls.back().textDraw;
    EXPECT_EQ(calls.back().text, "LV. 7");
    EXPECT_EQ(draw.hAlign, 2);
    EXPECT_EQ(draw.vAlign, 2);
    EXPECT_EQ(draw.size, Vec2(400, 100));
    // A centred 400 x 100 rect on 540 x 960 starts at (540 - 400) / 2 = 70 and (960 - 100) / 2 =
    // 430.
    EXPECT_EQ(draw.origin, Vec2(70, 430));  // the rect's top-left in renderer pixels
    EXPECT_FLOAT_EQ(draw.pixelScale, 1);
    // The first call is one of the outline copies, drawn at half alpha beneath the opaque text.
    EXPECT_EQ(calls.front().textDraw.color.a, 0.5f);
}

// A template names a rich text's material and weight; until drawing reads
// its font it is drawn as the text it also is.
TEST_F(UiComponentsTest, ARichTextReadsItsMaterialAndWeightAndDrawsAsAText) {
    // The component types must be registered before the template is used, or the names in the JSON
    // would have nothing to resolve to.
    RegisterHostComponents(runtime.Templates().Registry());
    auto ref = runtime.Templates().FromJson("Tests/Rich", nlohmann::json::parse(R"({
        "name": "Title_txt", "components": [
          {"type": "RectTransform", "sizeDelta": [400, 100]},
          {"type": "RichText", "text": "Jogar", "fontSize": 30,
           "fontSharedMaterial": "NotoSans-Regular - Outline", "fontWeight": 700}]})"));
    Node* node = runtime.Templates().Instantiate(ref, canvas);
    auto* rich = node->GetComponent<RichText>();
    ASSERT_NE(rich, nullptr);
    ASSERT_NE(rich->fontSharedMaterial, nullptr);
    EXPECT_EQ(rich->fontSharedMaterial->name, "NotoSans-Regular - Outline");
    EXPECT_EQ(rich->fontWeight, 700);
    // Naming a material does not bring a font along, and the text is drawn all the same.
    EXPECT_EQ(rich->fontAsset, nullptr);
    const auto calls = DrawUi();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.back().text, "Jogar");

    auto plain = runtime.Templates().FromJson(
        "Tests/Plain", nlohmann::json::parse(R"({"name": "A_txt", "components": [
          {"type": "RichText"}]})"));
    // This template sets no fields, so what is read here are the component's defaults.
    const auto* defaults = runtime.Templates().Instantiate(plain)->GetComponent<RichText>();
    EXPECT_EQ(defaults->fontSharedMaterial, nullptr);
    EXPECT_EQ(defaults->fontWeight, RichText::kRegularWeight);
}

TEST(FontAssets, OnlyFontFilesLookLikeFonts) {
    auto bytes = [](std::string_view text) {
        std::vector<uint8_t> out(text.begin(), text.end());
        // Fills up to at least 12 bytes, so that the samples are judged by their first four. The
        // unpadded "OTTO" further down is refused for its length alone.
        out.resize(std::max<size_t>(out.size(), 12), 0);
        return out;
    };
    // The length is given because the text begins with a zero byte; without it the view would end
    // there and be empty.
    EXPECT_TRUE(FontAsset::LooksLikeFont(bytes(std::string_view("\0\1\0\0", 4))));
    EXPECT_TRUE(FontAsset::LooksLikeFont(bytes("OTTO")));
    EXPECT_TRUE(FontAsset::LooksLikeFont(bytes("true")));
    EXPECT_TRUE(FontAsset::LooksLikeFont(bytes("ttcf")));
    EXPECT_FALSE(FontAsset::LooksLikeFont(bytes(R"({"fontMaterial": {}})")));
    EXPECT_FALSE(FontAsset::LooksLikeFont(bytes("\x89PNG")));
    EXPECT_FALSE(FontAsset::LooksLikeFont(std::vector<uint8_t>{'O', 'T', 'T', 'O'}));  // cut short
    EXPECT_FALSE(FontAsset::LooksLikeFont({}));
}

TEST_F(UiComponentsTest, ShapeSpritesHaveSizesAndPixels) {
    for (const char* name : {"roundrect", "circle", "coin", "hand", "star", "check", "cross",
                             "play", "arrow", "heart", "gear", "video", "lock", "ring"}) {
        ASSERT_TRUE(IsShapeSprite(name)) << name;
        const auto image = LoadSprite(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(SpriteNativeSize(name), Vec2(image->width, image->height)) << name;
        size_t opaque = 0;
        // Pixels are four bytes with alpha last, so starting at 3 and moving by 4 visits just the
        // alpha values.
        for (size_t i = 3; i < image->rgba.size(); i += 4)
            opaque += image->rgba[i] > 200;
        // size / 4 is the number of pixels, and more than a tenth of them must be nearly opaque.
        // For a 64 x 64 image that would be over 409.
        EXPECT_GT(opaque, image->rgba.size() / 4 / 10) << name << " is nearly empty";
    }
    EXPECT_EQ(SpriteNativeSize("roundrect12"), Vec2(26, 26));
    // An unknown name gives an empty result from both functions, not a blank picture or a zero
    // size.
    EXPECT_FALSE(LoadSprite("no_such_sprite"));
    EXPECT_FALSE(SpriteNativeSize("no_such_sprite"));
}

TEST_F(UiComponentsTest, NativeSizeTakesTheSpritesPixels) {
    Node* node = Element("Coin", {10, 10});
    auto* image = node->AddComponent<Image>();
    image->sprite = "coin";
    image->SetNativeSize();
    // The sprite's own 128 x 128 pixels replace the 10 x 10 the element was made with.
    EXPECT_EQ(node->GetComponent<RectTransform>()->RectSize(), Vec2(128, 128));
}

}  // namespace
}  // namespace host
