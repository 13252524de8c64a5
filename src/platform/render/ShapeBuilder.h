#pragma once

#include <array>
#include <vector>

#include "platform/ui/UiGeometry.h"

namespace platform {

// The outlines of the shapes the renderer fills, as points in the caller's local space. How
// finely a curve is cut depends on how large it ends up on the output, given here as output
// pixels per local unit; everything else is plain geometry, free of SDL, so it can be built
// and checked without a window.
class ShapeBuilder {
  public:
    explicit ShapeBuilder(float pixelScale) : pixelScale_(pixelScale) {}

    // Segments a full circle of this local radius needs to look round at the output size.
    int CircleSegments(float radius) const;

    // A rect's corners, clockwise on screen from the top left.
    static std::array<UiVector, 4> RectCorners(UiRect rect);
    // Points of a rounded rect's outline (clockwise on screen), for shapes built on one.
    void RoundedRect(UiRect rect, float radius, std::vector<UiVector>& out) const;
    // An ellipse's outline, starting at its rightmost point.
    void Ellipse(UiVector center, float radiusX, float radiusY, std::vector<UiVector>& out) const;
    // A round-capped stroke's outline: half a circle around `to`, then half a circle around
    // `from`. False (and nothing built) when the ends fall together and there is no direction.
    bool Capsule(UiVector from, UiVector to, float radius, std::vector<UiVector>& out) const;

  private:
    float pixelScale_;
};

// The unit vector along v, or zero when v is too short to have a direction.
UiVector Normalized(UiVector v);

}  // namespace platform
