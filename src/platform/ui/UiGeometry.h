#pragma once

namespace platform {

// The screen is laid out at one reference size and scaled to the window, so every widget
// position and size is in reference pixels: x to the right, y downwards, origin top-left.
inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

// A point, a size, an anchor or a pivot in the interface plane.
struct UiVector {
    float x = 0.0f;
    float y = 0.0f;

    constexpr UiVector() = default;
    constexpr UiVector(float x_, float y_) : x(x_), y(y_) {}

    constexpr UiVector operator+(UiVector o) const { return {x + o.x, y + o.y}; }
    constexpr UiVector operator-(UiVector o) const { return {x - o.x, y - o.y}; }
    constexpr UiVector operator*(float s) const { return {x * s, y * s}; }
    // Component-wise, for sizes times normalized anchors and scale factors.
    constexpr UiVector Scaled(UiVector o) const { return {x * o.x, y * o.y}; }
    constexpr bool operator==(const UiVector&) const = default;
};

// An axis-aligned rectangle: its top-left corner and its size.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float left() const { return x; }
    constexpr float top() const { return y; }
    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    constexpr UiVector position() const { return {x, y}; }
    constexpr UiVector size() const { return {width, height}; }
    constexpr UiVector center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open, so two widgets that share an edge never both claim a point on it.
    constexpr bool Contains(UiVector p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const UiRect&) const = default;
};

inline constexpr UiRect kReferenceScreen{0.0f, 0.0f, kReferenceWidth, kReferenceHeight};

}  // namespace platform
