#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

// A picture on the interface. The sprite is a key that the renderer draws from shapes and
// gradients ("panel", "icon.gem1", "button.skill"), so swapping the key swaps the picture.
// The component's enabled switch says whether it is drawn.
class Image : public Component {
  public:
    enum class Type {
        Simple,  // stretched over the rect
        Sliced,  // borders kept, middle stretched; pixelsPerUnitMultiplier scales the borders
        Tiled,   // repeated; pixelsPerUnitMultiplier scales the tiles
        Filled,  // drawn from the left edge over fillAmount of the width (progress bars)
    };

    std::string sprite;
    Color color = Color::White();
    Type type = Type::Simple;
    float pixelsPerUnitMultiplier = 1.0f;
    // Whether the picture takes pointers: a panel's background stops taps from reaching the
    // buttons under it, a decoration over a button should not.
    bool raycastTarget = true;
    float fillAmount = 1.0f;  // share of the width drawn when Filled, read as 0 to 1

    float clampedFillAmount() const;

    // The part of the rect the picture covers: the whole rect, or its filled share.
    UiRect FilledScreenRect() const;
};

}  // namespace platform
