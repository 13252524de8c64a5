/*
 * Checks the outlines a ShapeBuilder writes into a caller's vector against plain geometry, without
 * opening a window or drawing anything. Two helpers do the measuring: one gives the area of a
 * closed polygon, the other the distance from a point to a stroke. The tests then ask whether
 * points stay in their rect, satisfy the ellipse equation or keep one distance from the stroke.
 */
#include "platform/render/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Twice the signed area, positive for an outline running clockwise on screen (y down).
float SignedArea(const std::vector<UiVector>& points) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const UiVector& p = points[i];
        // The modulo joins the last point back to the first, so the outline need not repeat its
        // starting point.
        const UiVector& q = points[(i + 1) % points.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    // For the unit square (0,0), (1,0), (1,1), (0,1) the sum is 2 and the result 1. An empty
    // outline gives 0.
    return sum * 0.5f;
}

float DistanceToSegment(UiVector p, UiVector a, UiVector b) {
    const UiVector ab = b - a;
    const UiVector ap = p - a;
    // The projection of p as a fraction of the stroke, held to 0..1 so that points past an end are
    // measured to that end, which suits round caps. The ends must differ, or this divides by zero.
    const float t =
        std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    const UiVector d = ap - ab * t;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

TEST(ShapeBuilderTest, RoundedRectStaysInsideItsRectRunsClockwiseAndLosesOnlyItsCorners) {
    struct Case {
        UiRect rect;
        float radius;
        float pixelScale;
        float expectedRadius;  // after clamping to half the shorter side
    };
    const Case cases[] = {
        {{10, 20, 300, 100}, 0.0f, 1.0f, 0.0f},    // a plain rect: its four corners
        {{10, 20, 300, 100}, 30.0f, 1.0f, 30.0f},  // ordinary rounding
        {{10, 20, 300, 100}, 30.0f, 4.0f, 30.0f},  // finer on a larger output
        {{0, 0, 200, 80}, 500.0f, 1.0f, 40.0f},    // too round: a stadium
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        std::vector<UiVector> points;
        ShapeBuilder(c.pixelScale).RoundedRect(c.rect, c.radius, points);
        if (c.expectedRadius == 0.0f) {
            ASSERT_EQ(points.size(), 4u);
        }
        for (const UiVector& p : points) {
            EXPECT_GE(p.x, c.rect.left() - 1e-3f);
            EXPECT_LE(p.x, c.rect.right() + 1e-3f);
            EXPECT_GE(p.y, c.rect.top() - 1e-3f);
            EXPECT_LE(p.y, c.rect.bottom() + 1e-3f);
        }
        const float r = c.expectedRadius;
        // Each rounded corner loses r * r - kPi * r * r / 4, so four lose (4 - kPi) * r * r. For
        // 300 x 100 with radius 30 that is about 773 of 30000, more than the 1% tolerance, so
        // unrounded corners would fail.
        const float exact = c.rect.width * c.rect.height - (4.0f - kPi) * r * r;
        // A polygon inscribed in the corners is a little smaller than the true shape.
        EXPECT_GT(SignedArea(points), 0.0f);
        EXPECT_NEAR(SignedArea(points), exact, exact * 0.01f);
    }
}

TEST(ShapeBuilderTest, EllipsePointsLieOnTheEllipseAndGetDenserOnLargerOutputs) {
    const UiVector center{50.0f, -20.0f};
    std::vector<UiVector> coarse;
    ShapeBuilder(1.0f).Ellipse(center, 40.0f, 10.0f, coarse);
    std::vector<UiVector> fine;
    ShapeBuilder(8.0f).Ellipse(center, 40.0f, 10.0f, fine);
    EXPECT_GT(fine.size(), coarse.size());
    // The longer radius, 40, decides the number of points, not the shorter one of 10.
    EXPECT_EQ(static_cast<int>(coarse.size()), ShapeBuilder(1.0f).CircleSegments(40.0f));
    for (const UiVector& p : fine) {
        const float x = (p.x - center.x) / 40.0f;
        const float y = (p.y - center.y) / 10.0f;
        EXPECT_NEAR(x * x + y * y, 1.0f, 1e-4f);
    }
}

TEST(ShapeBuilderTest, CapsuleKeepsItsRadiusFromTheStrokeAndRefusesAStrokeWithoutLength) {
    // Starts with a leftover point so that a refusal is seen to empty the list.
    std::vector<UiVector> points{{1.0f, 1.0f}};
    EXPECT_FALSE(ShapeBuilder(1.0f).Capsule({5.0f, 5.0f}, {5.0f, 5.0f}, 3.0f, points));
    EXPECT_TRUE(points.empty());

    const UiVector from{0.0f, 0.0f};
    const UiVector to{100.0f, 40.0f};
    ASSERT_TRUE(ShapeBuilder(2.0f).Capsule(from, to, 6.0f, points));
    ASSERT_GE(points.size(), 6u);
    for (const UiVector& p : points) {
        EXPECT_NEAR(DistanceToSegment(p, from, to), 6.0f, 1e-3f);
    }
    EXPECT_GT(std::abs(SignedArea(points)), 0.0f);
}

}  // namespace
}  // namespace platform
