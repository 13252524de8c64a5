/*
 * Checks references that components declare as named members, so that wiring left undone is found
 * by name. LauncherReferences registers its members with the References base; the tests then ask
 * one component for its unset ones, ask a whole scene, follow an unset one, and instantiate a
 * template that leaves one open. Expected texts combine the component's type with the member name,
 * as in "Launcher.shot". An optional reference is left out of the lists but still throws when
 * followed while unset.
 */
#include "platform/References.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform_test {

// Each member passes its owner and its own name. The base is constructed before the members, so it
// is ready when they are initialised, and their declaration order is the order in which unset
// names are listed. The string must be kept equal to the member's name by hand, as it is what the
// messages show.
struct LauncherReferences : platform::References {
    platform::Reference<platform::GameObject> panel{this, "panel"};
    platform::Reference<const platform::Component> helper{this, "helper"};
    platform::TemplateReference shot{this, "shot"};
    platform::Reference<platform::GameObject> badge{this, "badge", platform::Presence::Optional};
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

// The returned template keeps the pointer, not a copy of the text, so the name must outlive it.
// String literals, as used here, do.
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

    // Assigning null makes the reference unset again; having been set once is not remembered.
    launcher.panel = nullptr;
    EXPECT_EQ(launcher.Unset(), (Names{"panel"}));
}

TEST(ReferencesTest, CopyingOneReferenceToAnotherTakesOnlyItsTarget) {
    Scene scene;
    auto& first = scene.CreateObject("First").AddComponent<Launcher>();
    auto& second = scene.CreateObject("Second").AddComponent<Launcher>();
    first.panel = &scene.CreateObject("Panel");
    // Each reference carries its own owner and name, and assignment must leave those alone. Had
    // they come along, second's member could end up reporting for first.
    second.panel = first.panel;
    EXPECT_EQ(second.panel.get(), first.panel.get());
    first.panel = nullptr;
    EXPECT_EQ(first.Unset().front(), "panel");
    // second.panel keeps its target after first.panel is cleared. Its helper and shot were never
    // set, so the list is not empty and front() gives "helper".
    EXPECT_NE(second.Unset().front(), "panel");
}

// Inactive objects and children count too: a panel that starts hidden is wired all the same.
TEST(ReferencesTest, TheSceneNamesEveryUnsetReferenceByTypeAndMember) {
    Scene scene;
    scene.CreateObject("Plain").AddComponent<platform_test::Plain>();
    GameObject& hidden = scene.CreateObject("Hidden");
    hidden.SetActive(false);
    // The parent is inactive, so a search limited to active or top-level objects would miss this
    // component. Just helper is left unset among the required ones.
    auto& child = scene.CreateObject("Child", &hidden).AddComponent<Launcher>();
    child.panel = &hidden;
    child.shot = Named("Shot");

    EXPECT_EQ(platform::UnsetReferences(scene), std::vector<std::string>{"Launcher.helper"});
    child.helper = &child;
    EXPECT_TRUE(platform::UnsetReferences(scene).empty());
}

// An optional reference is never reported; a required one followed while unset stops with the
// component's type and the member's name.
TEST(ReferencesTest, FollowingAnUnsetReferenceThrowsNamingItAndOptionalOnesAreNotListed) {
    Scene scene;
    auto& launcher = scene.CreateObject("Launcher").AddComponent<Launcher>();
    EXPECT_EQ(launcher.Unset().size(), 3u) << "badge is optional";

    // Runs the use and turns the outcome into text, so a missing throw shows as "no error" in the
    // comparison. Exceptions of other kinds pass through and fail the test.
    const auto message = [](const std::function<void()>& use) {
        try {
            use();
        } catch (const std::logic_error& unset) {
            return std::string(unset.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { launcher.panel->SetActive(false); }),
              "Launcher.panel is used but was never set");
    EXPECT_EQ(message([&] { launcher.shot(scene); }), "Launcher.shot is used but was never set");
    // Optional affects listing alone: following badge while it is unset fails like a required one,
    // so code has to test it before use.
    EXPECT_EQ(message([&] { launcher.badge->SetActive(false); }),
              "Launcher.badge is used but was never set");
}

// A template that leaves a reference of its components unset fails where it is instantiated,
// naming the template's root and the references, and what it built goes again.
TEST(ReferencesTest, InstantiatingATemplateThatLeavesReferencesUnsetFailsNamingThem) {
    Scene scene;
    GameObject& panel = scene.CreateObject("Panel");
    // Builds two templates that differ in a single assignment, so the failure can come only from
    // shot. The panel is captured by reference and must outlive both templates.
    const auto launcherTemplate = [&panel](bool wired) -> platform::Template {
        return [&panel, wired](Scene& s) -> GameObject& {
            GameObject& root = s.CreateObject("Battery");
            // The launcher sits on a child, so the check has to go below the root. The expected
            // message still names the root, "Battery", and not "Arm".
            auto& launcher = s.CreateObject("Arm", &root).AddComponent<Launcher>();
            launcher.panel = &panel;
            launcher.helper = &launcher;
            if (wired) {
                launcher.shot = Named("Shot");
            }
            return root;
        };
    };

    // The fully wired copy goes first and must succeed; it is also the one that has to survive the
    // failed attempt below.
    EXPECT_EQ(scene.Instantiate(launcherTemplate(true), {}).name(), "Battery");
    try {
        scene.Instantiate(launcherTemplate(false), {});
        FAIL() << "the unset template reference went unnoticed";
    } catch (const std::logic_error& unset) {
        EXPECT_STREQ(unset.what(),
                     "Instantiate: template \"Battery\" left references unset: Launcher.shot");
    }
    // The count is taken after one frame, so removal of the failed copy need not be complete at
    // the moment of the throw.
    scene.Frame(0.02f);
    std::size_t batteries = 0;
    for (const GameObject* root : scene.RootObjects()) {
        batteries += root->name() == "Battery" ? 1 : 0;
    }
    EXPECT_EQ(batteries, 1u) << "the faulty copy is gone, the good one stays";
}

}  // namespace
