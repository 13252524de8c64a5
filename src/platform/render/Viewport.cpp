/*
 * Fits the reference screen into the output with one scale and a centring offset, both set at
 * construction and shared by the point mappings and the pixel area.
 */
#include "platform/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace platform {

Viewport::Viewport(int outputWidth, int outputHeight, UiVector referenceSize)
    : outputWidth_(std::max(outputWidth, 1)),
      outputHeight_(std::max(outputHeight, 1)),
      reference_(referenceSize) {
    // The tighter side decides: 1200 x 1920 gives min(1.11, 1) = 1 and an offset of (60, 0).
    scale_ = std::min(static_cast<float>(outputWidth_) / reference_.x,
                      static_cast<float>(outputHeight_) / reference_.y);
    offset_ = {(static_cast<float>(outputWidth_) - reference_.x * scale_) * 0.5f,
               (static_cast<float>(outputHeight_) - reference_.y * scale_) * 0.5f};
}

PixelRect Viewport::area() const {
    const UiVector topLeft = ToOutput({0.0f, 0.0f});
    const UiVector bottomRight = ToOutput(reference_);
    const int left = std::clamp(static_cast<int>(std::lround(topLeft.x)), 0, outputWidth_);
    const int top = std::clamp(static_cast<int>(std::lround(topLeft.y)), 0, outputHeight_);
    // Clamping from left, not 0, keeps the width from going negative.
    const int right = std::clamp(static_cast<int>(std::lround(bottomRight.x)), left, outputWidth_);
    const int bottom = std::clamp(static_cast<int>(std::lround(bottomRight.y)), top, outputHeight_);
    return {left, top, right - left, bottom - top};
}

}  // namespace platform
