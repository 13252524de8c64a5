/*
 * Drives the widget system over a real scene and checks which element answers a pointer, a tap by
 * name or a query. The fixture gives each test a fresh scene with one canvas root and two
 * overlapping buttons that count their presses, and a test then adds its own covers, sliders or
 * dialogs. Input goes in either as raw pointer phases at screen coordinates or as a tap by name,
 * and both ways depend on what lies on top at that point. Elements created later under the same
 * parent lie above earlier ones, so the order of the Box calls in a test is part of its setup.
 */
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {

using platform::GameObject;
using platform::PointerPhase;
using platform::TapResult;
using uitest::Box;
using uitest::CountingButton;

// A start screen: a canvas with two overlapping buttons, the later one on top.
class UiSystemTest : public ::testing::Test {
  protected:
    // The scene is declared first because the members below are built from it, and so it is also
    // destroyed last.
    platform::Scene scene;
    platform::UiSystem ui{scene};
    GameObject& canvas = Box(scene, "Canvas", nullptr, platform::kReferenceScreen);
    // This button spans x 100 to 500 and y 100 to 300, the next one x 300 to 700 and y 150 to 350.
    // They share x 300 to 500, y 150 to 300, so (350, 200) is over both while (150, 150) is over
    // this one alone.
    CountingButton lower{scene, "LowerButton", &canvas, {100, 100, 400, 200}};
    CountingButton upper{scene, "UpperButton", &canvas, {300, 150, 400, 200}};

    // A whole click at screen coordinates, with no frame run between press and release. Unlike
    // ui.Tap it names no target, so it lands on whatever is there.
    void Tap(float x, float y) {
        ui.Pointer(x, y, PointerPhase::Began);
        ui.Pointer(x, y, PointerPhase::Ended);
    }
};

TEST_F(UiSystemTest, TopmostWidgetUnderThePointerIsHit) {
    EXPECT_EQ(ui.HitTest({350, 200}).widget, upper.button);  // overlap: the later sibling
    EXPECT_EQ(ui.HitTest({150, 150}).widget, lower.button);
    EXPECT_EQ(ui.HitTest({900, 900}).object, nullptr);  // the bare canvas takes no pointers
}

TEST_F(UiSystemTest, PartsOfAButtonPassThePointerToIt) {
    // The icon's rect is relative to the upper button at (300, 150), so it covers x 310 to 360 and
    // y 160 to 210, and the point (320, 170) is inside it.
    GameObject& icon = Box(scene, "Icon", upper.object, {10, 10, 50, 50});
    icon.AddComponent<platform::Image>().sprite = "icon.gem1";

    const platform::UiHit hit = ui.HitTest({320, 170});
    // The hit reports two things: the element actually struck, and the widget that handles it. The
    // icon has no widget of its own, so the button above it in the hierarchy is given.
    EXPECT_EQ(hit.object, &icon);
    EXPECT_EQ(hit.widget, upper.button);
}

TEST_F(UiSystemTest, WhatCoversAWidgetDecidesWhetherItCanBeHit) {
    // Being the last child of the canvas and as large as the screen, the panel lies over both
    // buttons.
    GameObject& panel = Box(scene, "SettingsPanel", &canvas, {0, 0, 1080, 1920});
    auto& background = panel.AddComponent<platform::Image>();

    EXPECT_EQ(ui.HitTest({150, 150}).object, &panel);  // a panel's background stops taps
    EXPECT_EQ(ui.HitTest({150, 150}).widget, nullptr);

    background.raycastTarget = false;  // a decoration lets them through
    EXPECT_EQ(ui.HitTest({150, 150}).widget, lower.button);

    // The image must stop pointers again here, or the next check would pass without the fader
    // group having any effect.
    background.raycastTarget = true;
    panel.AddComponent<platform::FaderGroup>().blocksRaycasts = false;  // so does a flash overlay
    EXPECT_EQ(ui.HitTest({150, 150}).widget, lower.button);

    panel.SetActive(false);
    EXPECT_EQ(ui.HitTest({150, 150}).widget, lower.button);
}

TEST_F(UiSystemTest, InertButtonOnTopSwallowsThePointer) {
    upper.button->interactable = false;

    // The point is in the overlap, so a system that skipped inert widgets would press the lower
    // button through the upper one.
    ui.Pointer(350, 200, PointerPhase::Began);
    ui.Pointer(350, 200, PointerPhase::Ended);

    EXPECT_EQ(upper.presses, 0);
    EXPECT_EQ(lower.presses, 0);
}

TEST_F(UiSystemTest, CanvasSortingOrderOutranksHierarchyOrder) {
    GameObject& background = Box(scene, "Background", nullptr, platform::kReferenceScreen);
    // This root is created after the canvas and would lie above it by hierarchy order. The order
    // of -1 puts it below, although the fixture's canvas object has no Canvas component and so
    // sets no order itself.
    background.AddComponent<platform::Canvas>().sortingOrder = -1;
    background.AddComponent<platform::Image>().sprite = "map0";

    EXPECT_EQ(ui.HitTest({150, 150}).widget, lower.button);
    const std::vector<GameObject*> order = ui.DrawOrder();
    ASSERT_FALSE(order.empty());
    // The draw order runs from back to front, so the element drawn first lies at the bottom.
    EXPECT_EQ(order.front(), &background);
}

TEST_F(UiSystemTest, ClickNeedsTheReleaseOverTheSameWidget) {
    ui.Pointer(150, 150, PointerPhase::Began);
    EXPECT_TRUE(lower.button->pressed());
    // Nothing lies at (900, 900), so the button loses its pressed look but stays the target of the
    // gesture. Coming back and releasing over it still counts as a click.
    ui.Pointer(900, 900, PointerPhase::Moved);
    EXPECT_FALSE(lower.button->pressed());  // pressed look only while over it
    ui.Pointer(150, 150, PointerPhase::Moved);
    EXPECT_TRUE(lower.button->pressed());
    ui.Pointer(150, 150, PointerPhase::Ended);
    EXPECT_EQ(lower.presses, 1);
    EXPECT_FALSE(lower.button->pressed());

    ui.Pointer(150, 150, PointerPhase::Began);  // down on one, up on another
    // Only the upper button is at (650, 300), since the lower one ends at x 500. Neither may
    // click: one did not get the release, the other did not get the press.
    ui.Pointer(650, 300, PointerPhase::Ended);
    ui.Pointer(150, 150, PointerPhase::Began);  // cancelled by the system
    ui.Pointer(150, 150, PointerPhase::Cancelled);
    EXPECT_EQ(lower.presses, 1);
    EXPECT_EQ(upper.presses, 0);
}

TEST_F(UiSystemTest, ButtonHiddenOrDestroyedDuringThePressDoesNotClick) {
    ui.Pointer(150, 150, PointerPhase::Began);
    lower.object->SetActive(false);
    lower.object->SetActive(true);
    // By the time of the release the button is visible again but inert, so a release over the same
    // widget is not enough for a click.
    lower.button->interactable = false;
    ui.Pointer(150, 150, PointerPhase::Ended);
    EXPECT_EQ(lower.presses, 0);

    // The button has to be usable again, so that the second press really takes hold before the
    // object is destroyed.
    lower.button->interactable = true;
    ui.Pointer(150, 150, PointerPhase::Began);
    scene.Destroy(*lower.object);
    scene.Frame(0.016f);  // removed at the end of the frame
    // The system must let go of the pressed widget once it is gone, or the release below would
    // reach a destroyed button.
    EXPECT_EQ(ui.pressedWidget(), nullptr);
    ui.Pointer(150, 150, PointerPhase::Ended);
    EXPECT_EQ(lower.presses, 0);
}

TEST_F(UiSystemTest, GestureThatBeganOnTheInterfaceBelongsToIt) {
    // The result tells the caller whether the interface owns the gesture. That is settled at the
    // press and holds until the release, even over empty screen.
    EXPECT_TRUE(ui.Pointer(150, 150, PointerPhase::Began));
    EXPECT_TRUE(ui.Pointer(900, 1500, PointerPhase::Moved));
    EXPECT_TRUE(ui.Pointer(900, 1500, PointerPhase::Ended));

    EXPECT_FALSE(ui.Pointer(900, 1500, PointerPhase::Began));  // the play field's
    // The same rule the other way round: a gesture that began on empty screen stays outside the
    // interface, even when it ends over a button.
    EXPECT_FALSE(ui.Pointer(150, 150, PointerPhase::Ended));
    EXPECT_EQ(lower.presses, 0);
}

TEST_F(UiSystemTest, SliderFollowsTheDragUntilReleaseWhereverThePointerGoes) {
    GameObject& object = Box(scene, "MusicSlider", &canvas, {100, 1000, 500, 80});
    auto& slider = object.AddComponent<platform::Slider>();
    // The slider is 500 wide for a range of 10, so one unit is 50 pixels. An offset of 150 gives
    // 3, 160 gives 3.2 and rounds to 3, and 400 gives 8.
    slider.SetRange(0, 10);
    slider.SetWholeNumbers(true);
    std::vector<float> heard;
    slider.AddListener([&](float v) { heard.push_back(v); });

    ui.Pointer(100 + 150, 1040, PointerPhase::Began);  // jumps to 3
    ui.Pointer(100 + 160, 1040, PointerPhase::Moved);  // still 3: no notice
    ui.Pointer(100 + 400, 1500, PointerPhase::Moved);  // off the slider, still dragging: 8
    // The release ends the drag without moving the slider. If its position counted, x 5000 would
    // be clamped to 10 instead of leaving 8.
    ui.Pointer(5000, 1500, PointerPhase::Ended);

    EXPECT_EQ(slider.value(), 8.0f);
    EXPECT_EQ(heard, (std::vector<float>{3, 8}));
}

TEST_F(UiSystemTest, TapByNameGoesThroughHitTesting) {
    GameObject& toggleObject = Box(scene, "EffectsToggle", &canvas, {100, 1200, 100, 100});
    auto& toggle = toggleObject.AddComponent<platform::Toggle>();
    // The object's name and the handler name differ on purpose here, so the tap below shows that a
    // widget can also be found by its handler name.
    toggle.handlerName = "SettingToggleOnChange";

    EXPECT_TRUE(ui.Tap("UpperButton").pressed());
    EXPECT_EQ(upper.presses, 1);
    EXPECT_TRUE(ui.Tap("SettingToggleOnChange").pressed());
    EXPECT_TRUE(toggle.isOn());

    struct Case {
        const char* name;
        TapResult::Outcome outcome;
    };
    // From here each widget is put out of reach in a different way, so that each tap by name fails
    // with its own outcome.
    upper.object->SetActive(false);
    lower.button->interactable = false;
    // The cover starts at x 150 and the toggle spans 100 to 200, so only its right half is hidden,
    // with its centre just on the cover's edge. That is enough to count as blocked.
    GameObject& cover = Box(scene, "Cover", &canvas, {150, 1150, 200, 200});
    cover.AddComponent<platform::Image>();
    for (const Case& c : {Case{"NoSuchButton", TapResult::Outcome::NotFound},
                          Case{"UpperButton", TapResult::Outcome::Hidden},
                          Case{"LowerButton", TapResult::Outcome::NotInteractable},
                          Case{"SettingToggleOnChange", TapResult::Outcome::Blocked}}) {
        const TapResult result = ui.Tap(c.name);
        EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << result.message;
        // The message has to name the target, so that a failed tap can be understood from the text
        // alone.
        EXPECT_NE(result.message.find(c.name), std::string::npos) << result.message;
    }
    // The counts are still those of the two successful taps: a refused tap must not run a handler.
    EXPECT_EQ(upper.presses, 1);
    EXPECT_EQ(lower.presses, 0);
    EXPECT_TRUE(toggle.isOn());
}

TEST_F(UiSystemTest, FindButtonPrefersTheTopmostVisibleMatch) {
    // Both buttons share one name. This one is the later sibling and so the topmost, until it is
    // hidden and the search falls back to the older one.
    CountingButton second{scene, "LowerButton", &canvas, {600, 600, 100, 100}};
    EXPECT_EQ(ui.FindButton("LowerButton"), second.button);
    second.object->SetActive(false);
    EXPECT_EQ(ui.FindButton("LowerButton"), lower.button);
    EXPECT_EQ(ui.FindButton("Canvas"), nullptr);  // found by name, but no button there
}

TEST_F(UiSystemTest, OpenDialogBlocksEverythingUnderIt) {
    auto& dialog = platform::ModalDialog::Create(scene);
    bool confirmed = false;
    dialog.Show("Buy", "Buy this cannon?",
                {{"Close", {}, true}, {"Buy", [&] { confirmed = true; }, true}});

    Tap(150, 150);  // the lower button's place, under the backdrop
    Tap(5, 5);      // even a corner the dialog's panel does not cover
    EXPECT_EQ(lower.presses, 0);
    // The backdrop is hit but belongs to no widget, so the press ends there instead of falling
    // through to the button.
    EXPECT_EQ(ui.HitTest({150, 150}).widget, nullptr);
    EXPECT_EQ(ui.Tap("LowerButton").outcome, TapResult::Outcome::Blocked);
    EXPECT_EQ(ui.ActiveDialog(), &dialog);

    // The dialog numbers its buttons from 0, so this is the second one, "Buy". Pressing it runs
    // the handler and also closes the dialog.
    EXPECT_TRUE(ui.Tap("DialogButton1").pressed());
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(ui.ActiveDialog(), nullptr);
    // The same point that was blocked before now reaches the button, so the closed dialog leaves
    // nothing behind that stops pointers.
    Tap(150, 150);
    EXPECT_EQ(lower.presses, 1);
}

TEST_F(UiSystemTest, DescribesEveryElementForTheStateDump) {
    GameObject& caption = Box(scene, "Caption", lower.object, {0, 0, 400, 200});
    caption.AddComponent<platform::Label>().text = "Play";
    GameObject& score = Box(scene, "ScoreText", &canvas, {0, 0, 300, 100});
    auto& scoreLabel = score.AddComponent<platform::Label>();
    scoreLabel.richText = true;
    scoreLabel.text = "<b>42</b>";
    GameObject& bar = Box(scene, "StepBar", &canvas, {0, 1800, 1080, 40});
    auto& fill = bar.AddComponent<platform::Image>();
    fill.type = platform::Image::Type::Filled;
    fill.fillAmount = 0.25f;
    upper.button->interactable = false;

    scoreLabel.SetEnabled(false);  // the game disables the score label between games

    std::vector<platform::WidgetState> states = ui.DescribeAll();
    // Reads the list by reference, so it sees the new one after the second DescribeAll, but
    // returns a copy, so results taken earlier stay valid when the list is replaced. A missing
    // name records a failure and gives an empty state, and the test goes on.
    auto find = [&](const std::string& name) {
        for (const auto& state : states) {
            if (state.name == name) {
                return state;
            }
        }
        ADD_FAILURE() << name << " not described";
        return platform::WidgetState{};
    };

    const auto button = find("LowerButton");
    EXPECT_EQ(button.path, "Canvas/LowerButton");
    EXPECT_EQ(button.kind, "Button");
    EXPECT_EQ(button.handlerName, "LowerButton");
    // The button has no text of its own; it is described with the text of the label placed under
    // it.
    EXPECT_EQ(button.text, "Play");
    EXPECT_TRUE(button.visible);
    EXPECT_TRUE(button.interactable);
    EXPECT_FALSE(find("UpperButton").interactable);

    const auto label = find("ScoreText");
    EXPECT_EQ(label.kind, "Label");
    // Rich text is described without its tags, as a player would read it.
    EXPECT_EQ(label.text, "42");
    // A disabled label stays in the list and is only marked as not visible, so a dump can still
    // show its text.
    EXPECT_FALSE(label.visible);

    EXPECT_EQ(find("StepBar").value, 0.25f);

    lower.object->SetActive(false);
    states = ui.DescribeAll();
    EXPECT_FALSE(find("LowerButton").visible);
    // The caption itself is still active; it counts as hidden because its parent is. Both remain
    // listed.
    EXPECT_FALSE(find("Caption").visible);
}

}  // namespace
