#pragma once

#include "platform/ui/UiGeometry.h"

namespace platform {

// Whole output pixels: where the reference screen lands in the window's drawable area.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool operator==(const PixelRect&) const = default;
};

// Maps the 1080 x 1920 reference screen onto an output of any size: scaled uniformly to fit,
// centred, with bars on the two sides that are left over (letterboxing). Output pixels are
// the renderer's real pixels (SDL_GetRendererOutputSize), so drawing stays sharp on
// high-density displays.
class Viewport {
  public:
    // Sizes below one pixel count as one, so a minimised window never divides by zero.
    Viewport(int outputWidth, int outputHeight,
             UiVector referenceSize = {kReferenceWidth, kReferenceHeight});

    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    UiVector referenceSize() const { return reference_; }
    // Output pixels per reference pixel.
    float scale() const { return scale_; }
    UiVector offset() const { return offset_; }

    // The output pixels the reference screen covers; the rest is bars. Its edges are the
    // rounded edges of the exact area, so the bars of the two sides differ by one pixel at most.
    PixelRect area() const;

    UiVector ToOutput(UiVector reference) const {
        return {offset_.x + reference.x * scale_, offset_.y + reference.y * scale_};
    }
    UiVector ToReference(UiVector output) const {
        return {(output.x - offset_.x) / scale_, (output.y - offset_.y) / scale_};
    }

  private:
    int outputWidth_;
    int outputHeight_;
    UiVector reference_;
    float scale_;
    UiVector offset_;
};

}  // namespace platform
