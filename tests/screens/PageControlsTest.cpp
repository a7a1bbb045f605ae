/*
 * Checks that a page's controls are found by a slash-separated path below the page node, and that
 * a failed lookup gives null and logs an error.
 */
#include <gtest/gtest.h>

#include "framework/widgets/Button.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/ui/Text.h"
#include "screens/components/PageControls.h"

namespace {

using Screens::FindControl;
using Screens::FindControlNode;

TEST(PageControlsTest, AControlIsFoundByItsPathAndAMissingOneIsOneErrorNamingPageAndPath) {
    host::Runtime runtime;
    host::Node* page = runtime.CreateNode("SettingsScreen");
    host::Node* root = page->CreateChild("root_node");
    auto* button = root->CreateChild("Close_btn")->AddComponent<Tessora::UI::Button>();
    root->CreateChild("Title_txt");  // a text control without its text

    // Capturing starts before the first lookup, so the counts below cover the successful lookups
    // as well as the failed ones.
    host::log::Capture capture;
    EXPECT_EQ(FindControl<Tessora::UI::Button>(*page, "SettingsScreen", "root_node/Close_btn"),
              button);
    EXPECT_EQ(FindControlNode(*page, "SettingsScreen", "root_node"), root);
    EXPECT_EQ(capture.Count(host::log::Level::Error), 0u);

    EXPECT_EQ(FindControl<Tessora::UI::Button>(*page, "SettingsScreen", "root_node/Sound_btn"),
              nullptr);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error,
                                 "SettingsScreen: no control at 'root_node/Sound_btn'"));
    EXPECT_EQ(FindControl<host::Text>(*page, "SettingsScreen", "root_node/Title_txt"), nullptr);
    EXPECT_TRUE(
        capture.Contains(host::log::Level::Error, "control 'root_node/Title_txt' has no Text"));
    // Two failures make two errors: Sound_btn has no node, while Title_txt has a node but no Text.
    // A higher count would mean that one failure was logged twice.
    EXPECT_EQ(capture.Count(host::log::Level::Error), 2u);
}

}  // namespace
