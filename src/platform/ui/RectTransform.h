#pragma once

#include "platform/Component.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

// The rectangle of an interface element, laid out in the rectangle of its nearest ancestor
// that has one (or the reference screen): anchors are normalized points of the parent rect,
// the pivot a normalized point of this rect.
//
//   anchor rect   = parent rect between anchorMin and anchorMax
//   size          = anchor rect size + sizeDelta
//   pivot point   = anchor rect lerped by pivot + anchoredPosition
//
// With both anchors on one point the size is sizeDelta; with anchors at the parent's corners
// the rect stretches and sizeDelta is the (negative) margin, as in the usual canvas layout.
//
// The offset from the anchor is the object's own local position (x, y in reference pixels,
// y downwards) and the object's local scale scales the rect about its pivot, children
// included, so the ordinary move and scale tweens animate widgets too. Rotation is left to
// the renderer; the rect stays axis-aligned. Objects without a rect in between are passed
// through. Re-parent an element with keepWorld = false: its local position is a layout
// offset, not a field position.
class RectTransform : public Component {
  public:
    UiVector anchorMin{0.5f, 0.5f};
    UiVector anchorMax{0.5f, 0.5f};
    UiVector pivot{0.5f, 0.5f};
    UiVector sizeDelta{100.0f, 100.0f};

    UiVector anchoredPosition() const;
    void SetAnchoredPosition(UiVector position);

    // A fixed-size element anchored at one point of its parent.
    RectTransform& Place(UiVector anchor, UiVector position, UiVector size,
                         UiVector pivotPoint = {0.5f, 0.5f});
    // An element that fills its parent, inset by the given margins.
    RectTransform& Stretch(float left = 0.0f, float top = 0.0f, float right = 0.0f,
                           float bottom = 0.0f);

    // The rect before any scale, in the layout space that its parent's rect lives in.
    UiRect LayoutRect() const;
    // Where the rect ends up on the reference screen, through every parent and scale.
    UiRect ScreenRect() const;
    UiVector ScreenPivot() const;
    UiVector ScreenCenter() const { return ScreenRect().center(); }
    // The product of the scales down to here: the renderer scales text and borders by it.
    UiVector ScreenScale() const;
    bool ContainsScreenPoint(UiVector point) const { return ScreenRect().Contains(point); }

    // The nearest ancestor's rect; nullptr when the parent is the screen.
    RectTransform* parentRect() const;

  private:
    // A rect in layout space plus the mapping from layout space to the screen
    // (screen = offset + scale * layout).
    struct Frame {
        UiRect layout;
        UiVector pivotPoint;
        UiVector scale{1.0f, 1.0f};
        UiVector offset;
    };
    Frame ComputeFrame() const;
};

}  // namespace platform
