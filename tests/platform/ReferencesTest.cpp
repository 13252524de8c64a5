#include "platform/References.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform_test {

struct LauncherReferences : platform::References {
    platform::Reference<platform::GameObject> panel{this, "panel"};
    platform::Reference<const platform::Component> helper{this, "helper"};
    platform::TemplateReference shot{this, "shot"};
};

// A component of the game's kind with its references in one struct.
class Launcher : public platform::Component, public LauncherReferences {};

// A component without references is never named.
class Plain : public platform::Component {};

}  // namespace platform_test

namespace {

using platform::GameObject;
using platform::Scene;
using platform_test::Launcher;

platform::Template Named(const char* name) {
    return [name](Scene& scene) -> GameObject& { return scene.CreateObject(name); };
}

TEST(ReferencesTest, ListsTheUnsetOnesInDeclarationOrder) {
    Scene scene;
    auto& launcher = scene.CreateObject("Launcher").AddComponent<Launcher>();
    using Names = std::vector<std::string_view>;
    EXPECT_EQ(launcher.Unset(), (Names{"panel", "helper", "shot"}));

    launcher.helper = &launcher;
    launcher.shot = Named("Shot");
    EXPECT_EQ(launcher.Unset(), (Names{"panel"}));

    GameObject& panel = scene.CreateObject("Panel");
    launcher.panel = &panel;
    EXPECT_TRUE(launcher.Unset().empty());
    // They read like what they hold.
    EXPECT_EQ(launcher.panel->name(), "Panel");
    EXPECT_EQ(launcher.shot(scene).name(), "Shot");

    launcher.panel = nullptr;
    EXPECT_EQ(launcher.Unset(), (Names{"panel"}));
}

TEST(ReferencesTest, CopyingOneReferenceToAnotherTakesOnlyItsTarget) {
    Scene scene;
    auto& first = scene.CreateObject("First").AddComponent<Launcher>();
    auto& second = scene.CreateObject("Second").AddComponent<Launcher>();
    first.panel = &scene.CreateObject("Panel");
    second.panel = first.panel;
    EXPECT_EQ(second.panel.get(), first.panel.get());
    first.panel = nullptr;
    EXPECT_EQ(first.Unset().front(), "panel");
    EXPECT_NE(second.Unset().front(), "panel");
}

// Inactive objects and children count too: a panel that starts hidden is wired all the same.
TEST(ReferencesTest, TheSceneNamesEveryUnsetReferenceByTypeAndMember) {
    Scene scene;
    scene.CreateObject("Plain").AddComponent<platform_test::Plain>();
    GameObject& hidden = scene.CreateObject("Hidden");
    hidden.SetActive(false);
    auto& child = scene.CreateObject("Child", &hidden).AddComponent<Launcher>();
    child.panel = &hidden;
    child.shot = Named("Shot");

    EXPECT_EQ(platform::UnsetReferences(scene), std::vector<std::string>{"Launcher.helper"});
    child.helper = &child;
    EXPECT_TRUE(platform::UnsetReferences(scene).empty());
}

}  // namespace
