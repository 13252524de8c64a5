/*
 * Checks how an element's screen rectangle follows from its anchor, offset, size and pivot, the
 * rectangle of its parent and the scales above it. The cases start on a 1080 by 1920 reference
 * screen with its origin at the top left and y growing downwards, then move on to nested elements.
 * Expected numbers are worked out by hand, so a change in the layout rule shows up as a wrong edge
 * or size.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/UiGeometry.h"

namespace {

using platform::GameObject;
using platform::RectTransform;
using platform::Scene;
using platform::UiRect;
using platform::UiVector;

// Compares each edge and size with a small tolerance, since the layout is computed in floats.
void ExpectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The fields go anchor, pivot, position, size, while Place takes the pivot last. All four are
// UiVector, so a swapped pair would still compile.
struct PlacementCase {
    const char* what;
    UiVector anchor;
    UiVector pivot;
    UiVector position;
    UiVector size;
    UiRect expected;
};

class RectPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RectPlacementTest, PlacesOnTheReferenceScreen) {
    const PlacementCase& c = GetParam();
    Scene scene;
    GameObject& object = scene.CreateObject("element");
    auto& rect = object.AddComponent<RectTransform>().Place(c.anchor, c.position, c.size, c.pivot);
    ExpectRect(rect.ScreenRect(), c.expected);
}

// The corner is the parent's origin plus anchor times parent size, plus position, minus pivot
// times own size. For the bottom-right case x is 1080 - 10 - 100 = 970 and y is 1920 - 20 - 50 =
// 1850. For the top-centre case x is 540 - 150 = 390 and y is 0 + 40 = 40.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectPlacementTest,
    ::testing::Values(
        PlacementCase{
            "centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        PlacementCase{"top-left corner", {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 100, 50}},
        PlacementCase{"bottom-right, pivot in its corner",
                      {1, 1},
                      {1, 1},
                      {-10, -20},
                      {100, 50},
                      {970, 1850, 100, 50}},
        PlacementCase{"top-centre, pivot on its top edge",
                      {0.5f, 0},
                      {0.5f, 0},
                      {0, 40},
                      {300, 80},
                      {390, 40, 300, 80}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "top-left corner" becomes
        // "top_left_corner". Names must also stay unique after this replacement.
        std::string name = info.param.what;
        for (char& ch : name) {
            // isalnum is undefined for negative values, which a plain char may hold, hence the
            // cast.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(RectTransformTest, StretchFillsTheParentInsideItsMargins) {
    Scene scene;
    GameObject& panel = scene.CreateObject("panel");
    panel.AddComponent<RectTransform>().Place({0, 0}, {100, 200}, {600, 400}, {0, 0});
    GameObject& fill = scene.CreateObject("fill", &panel);
    // The margins run left, top, right, bottom. The panel at (100, 200) sized 600 by 400 gives x
    // 110, y 220, width 600 - 10 - 30 = 560 and height 400 - 20 - 40 = 340.
    auto& rect = fill.AddComponent<RectTransform>().Stretch(10, 20, 30, 40);

    ExpectRect(rect.ScreenRect(), {110, 220, 560, 340});
}

TEST(RectTransformTest, ChildIsLaidOutInItsParentsRect) {
    Scene scene;
    GameObject& panel = scene.CreateObject("panel");
    panel.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {800, 600});  // 140,660
    GameObject& child = scene.CreateObject("child", &panel);
    // No pivot is given, so the centre is used. The anchor is the panel's top-right corner (940,
    // 660), the offset moves the child's centre to (890, 710), and half its size puts its corner
    // at (840, 660).
    auto& rect = child.AddComponent<RectTransform>().Place({1, 0}, {-50, 50}, {100, 100});

    ExpectRect(rect.ScreenRect(), {140 + 800 - 50 - 50, 660 + 50 - 50, 100, 100});
    EXPECT_EQ(rect.parentRect(), panel.GetComponent<RectTransform>());
}

TEST(RectTransformTest, ScaleShrinksAboutThePivotAndCarriesTheChildren) {
    Scene scene;
    GameObject& icon = scene.CreateObject("icon");
    auto& iconRect =
        icon.AddComponent<RectTransform>().Place({0, 0}, {100, 100}, {200, 200}, {0, 0});
    GameObject& badge = scene.CreateObject("badge", &icon);
    auto& badgeRect = badge.AddComponent<RectTransform>().Place({1, 1}, {0, 0}, {40, 40});

    // Set after both elements were placed, so the rectangles must reflect the scale at the time
    // they are asked for.
    icon.SetLocalScale({0.5f, 0.5f, 1.0f});

    // Pivot in the top-left corner: that corner stays, the rest shrinks towards it.
    ExpectRect(iconRect.ScreenRect(), {100, 100, 100, 100});
    // The badge sat centred on the icon's bottom-right corner (300,300); it moves with the
    // corner to (200,200) and halves.
    ExpectRect(badgeRect.ScreenRect(), {190, 190, 20, 20});
    // The badge has no scale of its own; the half comes entirely from the icon.
    EXPECT_EQ(badgeRect.ScreenScale(), (UiVector{0.5f, 0.5f}));
}

TEST(RectTransformTest, ScalesOfParentAndChildCompose) {
    Scene scene;
    GameObject& panel = scene.CreateObject("panel");
    panel.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {400, 400}, {0.5f, 0.5f});
    // Centred on the screen's top-left corner: covers -200..200.
    GameObject& child = scene.CreateObject("child", &panel);
    auto& rect = child.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {100, 0}, {100, 100});
    // Child centred at (100, 0) in screen terms before scaling.

    panel.SetLocalScale({2, 2, 1});
    // The child's size becomes 100 * 2 * 0.5 = 100. Its own scale acts about its own pivot and so
    // does not move its centre, which only the parent's scale shifts.
    child.SetLocalScale({0.5f, 0.5f, 1});

    // Parent doubles about (0,0): the child's centre goes to (200, 0); its own half scale
    // then cancels the doubling of its size.
    ExpectRect(rect.ScreenRect(), {150, -50, 100, 100});
    EXPECT_NEAR(rect.ScreenPivot().x, 200.0f, 1e-3f);
}

TEST(RectTransformTest, MirroringScaleStillGivesAPositiveRect) {
    Scene scene;
    GameObject& object = scene.CreateObject("flipped");
    auto& rect = object.AddComponent<RectTransform>().Place({0, 0}, {100, 100}, {50, 20}, {0, 0});
    // Mirroring about the left edge at x = 100 makes the element run from 100 back to 50. The
    // rectangle is put in order again, with x 50 and width 50 instead of -50.
    object.SetLocalScale({-1, 1, 1});

    ExpectRect(rect.ScreenRect(), {50, 100, 50, 20});
}

TEST(RectTransformTest, ObjectsWithoutARectArePassedThrough) {
    Scene scene;
    GameObject& panel = scene.CreateObject("panel");
    panel.AddComponent<RectTransform>().Place({0, 0}, {300, 300}, {200, 200}, {0, 0});
    // The group gets no RectTransform, so the child's layout parent is the nearest ancestor that
    // has one, the panel. With no margins given, the child fills it exactly.
    GameObject& group = scene.CreateObject("plain group", &panel);
    GameObject& child = scene.CreateObject("child", &group);
    auto& rect = child.AddComponent<RectTransform>().Stretch();

    ExpectRect(rect.ScreenRect(), {300, 300, 200, 200});
}

TEST(RectTransformTest, OffsetIsTheObjectsLocalPositionSoMovesAnimateIt) {
    Scene scene;
    GameObject& finger = scene.CreateObject("finger");
    auto& rect = finger.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {100, 100});
    // x and y of the local position are the offset from the anchor, so the centre moves to 540 +
    // 60 = 600. z takes no part in the layout.
    finger.SetLocalPosition({60, 0, 5});

    EXPECT_EQ(rect.anchoredPosition(), (UiVector{60, 0}));
    EXPECT_NEAR(rect.ScreenCenter().x, 600.0f, 1e-3f);

    // Writing the offset goes back into the same local position and must keep the z of 5 set
    // above.
    rect.SetAnchoredPosition({-60, 10});
    EXPECT_EQ(finger.localPosition(), (platform::Vector3{-60, 10, 5}));
}

TEST(RectTransformTest, OverlyNegativeSizeIsEmptyNotInsideOut) {
    Scene scene;
    GameObject& panel = scene.CreateObject("panel");
    panel.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {100, 100}, {0, 0});
    GameObject& child = scene.CreateObject("child", &panel);
    // Margins of 80 on both sides of a 100 wide panel leave 100 - 160 = -60, which is cut off at
    // zero.
    auto& rect = child.AddComponent<RectTransform>().Stretch(80, 0, 80, 0);

    EXPECT_EQ(rect.ScreenRect().width, 0.0f);
    // An empty rectangle contains no point, not even its own centre, so such an element cannot be
    // hit.
    EXPECT_FALSE(rect.ContainsScreenPoint(rect.ScreenRect().center()));
}

}  // namespace
