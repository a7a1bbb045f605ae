/*
 * Checks how JSON templates become live components and how a mesh renderer resolves its colours.
 * Two tests register the host component types with a runtime, turn inline JSON into a template and
 * instantiate it: one reads the fields back, the other expects a throw. The third builds its
 * renderer by hand and lays a property colour over the material's own.
 */
#include <gtest/gtest.h>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Camera.h"
#include "host/render/HostComponents.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/scene/Template.h"
#include "host/ui/Text.h"

namespace {

TEST(TemplateComponents, HostComponentsReadTheirTemplateFields) {
    host::Runtime runtime;
    host::RegisterHostComponents(runtime.Templates().Registry());
    auto templ = runtime.Templates().FromJson("Templates/Parts", nlohmann::json::parse(R"({
        "name": "Root",
        "components": [
            {"type": "Camera", "fieldOfView": 40, "markedMain": true},
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 0.5, 3]},
            {"type": "MeshRenderer", "mesh": "cylinder", "size": [1, 2, 1],
             "materials": [{"_BaseColor": "#777777"}, {"_BaseColor": [1, 1, 1, 0]}]},
            {"type": "Outline", "outlineWidth": 2.7, "outlineColor": "#FF0000"},
            {"type": "Text", "text": "3", "fontSize": 30, "color": [1, 1, 1]}
        ]})"));
    host::Node* node = runtime.Templates().Instantiate(templ);
    auto* camera = node->GetComponent<host::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->TypeName(), "Camera");
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
    // The template sets markedMain, and Main must hand back this very instance.
    EXPECT_EQ(host::Camera::Main(runtime), camera);
    auto* box = node->GetComponent<host::BoxCollider>();
    EXPECT_EQ(box->center, (host::Vec3{0, 1, 0}));
    EXPECT_EQ(box->size, (host::Vec3{2, 0.5f, 3}));
    auto* mesh = node->GetComponent<host::MeshRenderer>();
    EXPECT_EQ(mesh->mesh, "cylinder");
    EXPECT_EQ(mesh->size, (host::Vec3{1, 2, 1}));
    ASSERT_EQ(mesh->Materials().size(), 2u);
    // "#777777" gives 0x77 = 119 per channel, so red is 119 / 255, about 0.467.
    EXPECT_NEAR(mesh->Materials()[0].GetColor("_BaseColor").r, 0x77 / 255.0f, 1e-6f);
    // The fourth number of the array form is alpha, so a written 0 must not turn opaque.
    EXPECT_EQ(mesh->Materials()[1].GetColor("_BaseColor").a, 0.0f);
    auto* outline = node->GetComponent<host::Outline>();
    EXPECT_FLOAT_EQ(outline->outlineWidth, 2.7f);
    // Six hex digits carry no alpha, which then comes out as 1.
    EXPECT_EQ(outline->outlineColor, (host::Color{1, 0, 0, 1}));
    auto* text = node->GetComponent<host::Text>();
    EXPECT_EQ(text->text, "3");
    EXPECT_FLOAT_EQ(text->fontSize, 30);
}

TEST(TemplateComponents, PropertyBlockOverridesWithoutTouchingTheMaterial) {
    host::Runtime runtime;
    auto* mesh = runtime.CreateNode("M")->AddComponent<host::MeshRenderer>();
    mesh->Materials().resize(1);
    mesh->Materials()[0].SetColor("_Color", {1, 1, 1, 1});
    // PropertyColor reports the override alone, so it is empty here although the material already
    // has _Color.
    EXPECT_FALSE(mesh->PropertyColor(0, "_Color"));
    mesh->SetPropertyColor(0, "_Color", {0, 1, 0, 1});
    EXPECT_EQ(mesh->EffectiveColor(0, "_Color"), (host::Color{0, 1, 0, 1}));
    EXPECT_EQ(mesh->Materials()[0].GetColor("_Color"), (host::Color{1, 1, 1, 1}));
    mesh->ClearPropertyBlock();
    EXPECT_EQ(mesh->EffectiveColor(0, "_Color"), (host::Color{1, 1, 1, 1}));
    // One material exists, so index 3 is past the end and gives null.
    EXPECT_EQ(mesh->GetMaterial(3), nullptr);
}

TEST(TemplateComponents, MalformedColourIsATemplateError) {
    host::Runtime runtime;
    host::RegisterHostComponents(runtime.Templates().Registry());
    auto templ = runtime.Templates().FromJson(
        "Templates/Bad",
        nlohmann::json::parse(
            R"({"components": [{"type": "MeshRenderer", "materials": [{"_Color": "red"}]}]})"));
    // "red" is valid JSON, so parsing and FromJson pass; the bad colour surfaces only when the
    // component is built.
    EXPECT_THROW(runtime.Templates().Instantiate(templ), host::TemplateError);
}

}  // namespace
