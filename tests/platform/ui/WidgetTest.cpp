/*
 * Checks single widgets by calling them directly, without a pointer or a UiSystem. Each test
 * builds a small scene, hooks a listener that records what it hears, changes the widget, and
 * compares both the state and the recorded notices. The common rule is that listeners hear real
 * changes only, and that values out of range or not a number never get into a widget through its
 * setters. Buttons, toggles and fader groups need only a bare object, while sliders and filled
 * images also need a rect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {

using platform::Button;
using platform::FaderGroup;
using platform::GameObject;
using platform::Scene;
using platform::Slider;
using platform::Toggle;

TEST(ButtonTest, PressRunsEveryHandlerInOrder) {
    Scene scene;
    auto& button = scene.CreateObject("button").AddComponent<Button>();
    std::vector<int> calls;
    button.AddListener([&] { calls.push_back(1); });
    button.AddListener([&] { calls.push_back(2); });

    EXPECT_TRUE(button.Press());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

// Each way a button can be out of reach; none of them may run its handlers.
struct BlockedCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits only.
    const char* what;
    // Gets the panel, the button's object and the button, so a case can block the press at
    // whichever level it is about.
    std::function<void(GameObject& panel, GameObject& object, Button& button)> block;
};

class ButtonBlockedTest : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(ButtonBlockedTest, DoesNotRunItsHandlers) {
    Scene scene;
    GameObject& panel = scene.CreateObject("panel");
    GameObject& object = scene.CreateObject("button", &panel);
    auto& button = object.AddComponent<Button>();
    int presses = 0;
    button.AddListener([&] { ++presses; });

    // The listener is already attached, so a count of 0 afterwards comes from the block and not
    // from a missing handler.
    GetParam().block(panel, object, button);

    EXPECT_FALSE(button.IsInteractable());
    EXPECT_FALSE(button.Press());
    EXPECT_EQ(presses, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ButtonBlockedTest,
    ::testing::Values(BlockedCase{"NotInteractable", [](GameObject&, GameObject&,
                                                        Button& b) { b.interactable = false; }},
                      BlockedCase{"ObjectHidden",
                                  [](GameObject&, GameObject& o, Button&) { o.SetActive(false); }},
                      BlockedCase{"PanelHidden",
                                  [](GameObject& p, GameObject&, Button&) { p.SetActive(false); }},
                      BlockedCase{"ComponentDisabled",
                                  [](GameObject&, GameObject&, Button& b) { b.SetEnabled(false); }},
                      BlockedCase{"FaderGroupInert",
                                  [](GameObject& p, GameObject&, Button&) {
                                      // The group sits on the parent, not on the button: being
                                      // inert is passed down the tree.
                                      p.AddComponent<FaderGroup>().interactable = false;
                                  }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ButtonTest, DisabledFaderGroupDoesNotMakeTheButtonInert) {
    Scene scene;
    GameObject& panel = scene.CreateObject("panel");
    auto& group = panel.AddComponent<FaderGroup>();
    group.interactable = false;
    // The group still says inert, but a disabled component no longer counts, so the press goes
    // through.
    group.SetEnabled(false);
    auto& button = scene.CreateObject("button", &panel).AddComponent<Button>();

    EXPECT_TRUE(button.Press());
}

TEST(ButtonTest, HandlerThatRewiresTheButtonDoesNotDisturbThePressInProgress) {
    Scene scene;
    auto& button = scene.CreateObject("button").AddComponent<Button>();
    int later = 0;
    button.AddListener([&] {
        // This empties the list while Press is going through it. Press therefore has to work from
        // the handlers as they were when it began, or the second one would be lost.
        button.RemoveAllListeners();
        button.AddListener([&] { ++later; });
    });
    button.AddListener([&] { ++later; });

    button.Press();
    EXPECT_EQ(later, 1);  // the second original handler still ran, the new one not yet
    // Now only the handler added during the first press is left, so the count rises by one, from 1
    // to 2.
    button.Press();
    EXPECT_EQ(later, 2);
}

TEST(ToggleTest, NotifiesOnlyOnAChange) {
    Scene scene;
    auto& toggle = scene.CreateObject("toggle").AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle.AddListener([&](bool on) { heard.push_back(on); });

    EXPECT_TRUE(toggle.SetIsOn(true));
    EXPECT_FALSE(toggle.SetIsOn(true));
    // The state does change, hence the true result, but the listener is not told.
    EXPECT_TRUE(toggle.SetIsOn(false, /*notify=*/false));
    EXPECT_TRUE(toggle.Press());

    // Turning off in silence left no entry. The second true is from Press, which flipped the
    // toggle back on.
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
    EXPECT_TRUE(toggle.isOn());
}

TEST(ToggleTest, InertToggleIgnoresPressesButCodeMaySetIt) {
    Scene scene;
    auto& toggle = scene.CreateObject("toggle").AddComponent<Toggle>();
    toggle.interactable = false;

    EXPECT_FALSE(toggle.Press());
    EXPECT_FALSE(toggle.isOn());
    // The interactable flag guards against the player only; setting the state from code goes past
    // it.
    toggle.SetIsOn(true);
    EXPECT_TRUE(toggle.isOn());
}

class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The rect runs from x 100 to 600, so over the range of 0 to 10 one unit is 50 pixels.
        GameObject& object = uitest::Box(scene, "volume", nullptr, {100, 500, 500, 60});
        slider = &object.AddComponent<Slider>();
        slider->SetRange(0, 10);
        slider->SetWholeNumbers(true);
        // The listener is added last, so anything the setup changes is not in the recorded list.
        slider->AddListener([this](float v) { heard.push_back(v); });
    }

    Scene scene;
    // The object in the scene owns the slider; this only points to it.
    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, ClampsRoundsAndNotifiesOncePerChange) {
    struct Step {
        float set;
        float value;
        bool changed;
    };
    // The steps build on each other, as whether a set counts as a change depends on the value left
    // by the one before. The four changes are the four notices expected at the end.
    const Step steps[] = {
        {3.4f, 3, true}, {3.2f, 3, false},  // rounds to the value it already has
        {12, 10, true},  {99, 10, false},   // clamped at the top
        {-4, 0, true},   {6.6f, 7, true},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(slider->SetValue(step.set), step.changed) << "set " << step.set;
        EXPECT_EQ(slider->value(), step.value) << "set " << step.set;
    }
    EXPECT_EQ(heard, (std::vector<float>{3, 10, 0, 7}));
}

TEST_F(SliderTest, RefusesNotANumber) {
    slider->SetValue(4);
    // NaN compares false with both limits, so a plain clamp would not catch it. It has to be
    // refused, with the old value kept.
    EXPECT_FALSE(slider->SetValue(std::nanf("")));
    EXPECT_EQ(slider->value(), 4.0f);
}

TEST_F(SliderTest, FollowsAScreenPositionAlongItsRect) {
    // This is x 450, which is 350 of 500 pixels along the rect, or 7. The two positions after it
    // lie beyond the ends and give the limits 10 and 0.
    slider->SetValueFromScreenX(100 + 500 * 0.7f);
    EXPECT_EQ(slider->value(), 7.0f);
    slider->SetValueFromScreenX(2000);
    EXPECT_EQ(slider->value(), 10.0f);
    slider->SetValueFromScreenX(0);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(heard, (std::vector<float>{7, 10, 0}));
}

TEST_F(SliderTest, NarrowerRangeBringsTheValueInsideAndSaysSo) {
    slider->SetValue(8);
    // The value 8 lies outside 0 to 5 and is pulled to 5. Listeners hear of it as of any other
    // change, and 5 is now the full end of the range.
    slider->SetRange(0, 5);
    EXPECT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(heard, (std::vector<float>{8, 5}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);
}

TEST_F(SliderTest, InvalidRangeIsRejectedAndChangesNothing) {
    slider->SetValue(4);
    // A reversed range and an infinite limit are both refused before anything is stored, so limits
    // and value stay as they were.
    EXPECT_THROW(slider->SetRange(5, 1), std::invalid_argument);
    EXPECT_THROW(slider->SetRange(0, INFINITY), std::invalid_argument);
    EXPECT_EQ(slider->minValue(), 0.0f);
    EXPECT_EQ(slider->maxValue(), 10.0f);
    EXPECT_EQ(slider->value(), 4.0f);
}

TEST(ImageTest, FilledImageCoversItsShareFromTheLeftWithinZeroToOne) {
    Scene scene;
    auto& image = uitest::Box(scene, "StepBar", nullptr, {40, 1800, 1000, 40})
                      .AddComponent<platform::Image>();
    image.fillAmount = 0.25f;
    // A simple image ignores the fill amount and covers its whole rect.
    EXPECT_EQ(image.FilledScreenRect(), (platform::UiRect{40, 1800, 1000, 40}));  // Simple

    image.type = platform::Image::Type::Filled;
    // A quarter of the width of 1000 is 250. Position and height do not change.
    EXPECT_EQ(image.FilledScreenRect(), (platform::UiRect{40, 1800, 250, 40}));
    image.fillAmount = 1.5f;
    EXPECT_EQ(image.FilledScreenRect().width, 1000.0f);
    // NaN counts as empty here, so no NaN width reaches the drawing.
    image.fillAmount = std::nanf("");
    EXPECT_EQ(image.FilledScreenRect().width, 0.0f);
}

TEST(FaderGroupTest, AlphasMultiplyDownTheTreeWithinZeroToOne) {
    Scene scene;
    GameObject& outer = scene.CreateObject("outer");
    GameObject& inner = scene.CreateObject("inner", &outer);
    GameObject& leaf = scene.CreateObject("leaf", &inner);
    outer.AddComponent<FaderGroup>().alpha = 0.5f;
    auto& innerGroup = inner.AddComponent<FaderGroup>();

    innerGroup.SetAlpha(0.5f);
    // The leaf has no group of its own; the groups above it multiply, 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(FaderGroup::AlphaOf(leaf), 0.25f);

    innerGroup.SetAlpha(1.3f);  // a fade stepping past its end
    EXPECT_FLOAT_EQ(innerGroup.alpha, 1.0f);
    // NaN leaves the alpha at the 1 it had.
    innerGroup.SetAlpha(std::nanf(""));
    EXPECT_FLOAT_EQ(innerGroup.alpha, 1.0f);

    innerGroup.alpha = -2.0f;  // written directly: read as 0 where applied
    EXPECT_FLOAT_EQ(FaderGroup::AlphaOf(leaf), 0.0f);
}

}  // namespace
