#pragma once

#include "platform/Vector3.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

// Looks at the play field: world units to reference pixels. The world's y runs up, the
// screen's down; the view centre lands in the middle of the reference screen.
class Camera {
  public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    explicit Camera(Vector3 viewCenter = {}, float pixelsPerUnit = kDefaultPixelsPerUnit,
                    UiVector screenSize = {kReferenceWidth, kReferenceHeight})
        : center_(viewCenter), pixelsPerUnit_(pixelsPerUnit), screen_(screenSize) {}

    Vector3 viewCenter() const { return center_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    UiVector WorldToScreen(Vector3 world) const {
        return {screen_.x * 0.5f + (world.x - center_.x) * pixelsPerUnit_,
                screen_.y * 0.5f - (world.y - center_.y) * pixelsPerUnit_};
    }
    Vector3 ScreenToWorld(UiVector screen) const {
        return {center_.x + (screen.x - screen_.x * 0.5f) / pixelsPerUnit_,
                center_.y - (screen.y - screen_.y * 0.5f) / pixelsPerUnit_, 0.0f};
    }
    // World units to reference pixels, for sizes.
    float ToPixels(float worldLength) const { return worldLength * pixelsPerUnit_; }

  private:
    Vector3 center_;
    float pixelsPerUnit_;
    UiVector screen_;
};

}  // namespace platform
