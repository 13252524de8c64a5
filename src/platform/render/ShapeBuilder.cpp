/*
 * Traces rects, ellipses and thick strokes as closed polygons, stepping round curves by cosine and
 * sine. The curved builders ask CircleSegments how many steps a whole circle of their radius
 * deserves and take the share they need. Each empties the caller's vector before filling it, and
 * the closing edge back to the first point is left implied.
 */
#include "platform/render/ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

}  // namespace

UiVector Normalized(UiVector v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 1e-6f ? UiVector{v.x / length, v.y / length} : UiVector{};
}

int ShapeBuilder::CircleSegments(float radius) const {
    const float pixels = std::abs(radius) * pixelScale_;
    // Steps grow with the square root of the size: 16 pixels give 4 * 5 = 20, and 64 pixels only
    // 40. Up to about 2.5 pixels the floor of 8 holds, and above 361 the ceiling of 96.
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(pixels) * 5.0f)), 8, 96);
}

std::array<UiVector, 4> ShapeBuilder::RectCorners(UiRect rect) {
    return {rect.position(), UiVector{rect.right(), rect.top()},
            UiVector{rect.right(), rect.bottom()}, UiVector{rect.left(), rect.bottom()}};
}

void ShapeBuilder::RoundedRect(UiRect rect, float radius, std::vector<UiVector>& out) const {
    out.clear();
    // Beyond half the shorter side the corner arcs would overlap. The sides must not be negative,
    // as std::clamp needs its upper bound at or above the lower.
    const float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    if (r <= 0.01f) {
        const std::array<UiVector, 4> corners = RectCorners(rect);
        out.insert(out.end(), corners.begin(), corners.end());
        return;
    }
    const int perCorner = std::max(2, CircleSegments(r) / 4);
    const std::array<UiVector, 4> centres{UiVector{rect.left() + r, rect.top() + r},
                                          UiVector{rect.right() - r, rect.top() + r},
                                          UiVector{rect.right() - r, rect.bottom() - r},
                                          UiVector{rect.left() + r, rect.bottom() - r}};
    // Corners clockwise on screen from the top left: 180..270, 270..360, 0..90, 90..180 degrees
    // with y running down.
    for (int corner = 0; corner < 4; ++corner) {
        const float start = (180.0f + 90.0f * static_cast<float>(corner)) * kDegrees;
        // Both ends of the quarter are included: 20 segments make 5 steps and 6 points a corner,
        // 24 in all. The straight sides are the joins between corners.
        for (int i = 0; i <= perCorner; ++i) {
            const float angle =
                start + (90.0f * kDegrees) * static_cast<float>(i) / static_cast<float>(perCorner);
            out.push_back(
                {centres[corner].x + std::cos(angle) * r, centres[corner].y + std::sin(angle) * r});
        }
    }
}

void ShapeBuilder::Ellipse(UiVector center, float radiusX, float radiusY,
                           std::vector<UiVector>& out) const {
    out.clear();
    const int segments = CircleSegments(std::max(radiusX, radiusY));
    for (int i = 0; i < segments; ++i) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({center.x + std::cos(angle) * radiusX, center.y + std::sin(angle) * radiusY});
    }
}

bool ShapeBuilder::Capsule(UiVector from, UiVector to, float radius,
                           std::vector<UiVector>& out) const {
    out.clear();
    const UiVector along = Normalized(to - from);
    if (along == UiVector{}) {
        return false;
    }
    const float r = radius;
    const int capSegments = std::max(2, CircleSegments(r) / 2);
    const float base = std::atan2(along.y, along.x);
    for (int end = 0; end < 2; ++end) {
        const UiVector centre = end == 0 ? to : from;
        // Each cap sweeps 180 degrees. For a stroke pointing right (base 0) the one at `to` runs
        // from -90 to 90 and the one at `from` from 90 to 270, so the joins between them form the
        // long sides.
        const float start =
            base - std::numbers::pi_v<float> * 0.5f + (end == 0 ? 0.0f : std::numbers::pi_v<float>);
        for (int i = 0; i <= capSegments; ++i) {
            const float angle = start + std::numbers::pi_v<float> * static_cast<float>(i) /
                                            static_cast<float>(capSegments);
            out.push_back({centre.x + std::cos(angle) * r, centre.y + std::sin(angle) * r});
        }
    }
    return true;
}

}  // namespace platform
