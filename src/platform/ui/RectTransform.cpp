/*
 * Works out where an interface element lies, from its anchors, pivot and size to a rect in
 * reference pixels. ComputeFrame does the work: it climbs to the nearest ancestor with a rect,
 * takes that one's frame first and adds its own placement and scale. The public rect, pivot and
 * scale queries each read their part of that frame. Nothing is cached, so a query reflects the
 * current state of the whole chain and costs one step per level.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace platform {

namespace {

UiVector Lerp(UiVector a, UiVector b, UiVector t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

}  // namespace

UiVector RectTransform::anchoredPosition() const {
    const Vector3 local = gameObject().localPosition();
    return {local.x, local.y};
}

void RectTransform::SetAnchoredPosition(UiVector position) {
    const Vector3 local = gameObject().localPosition();
    // Keeps the local z, since only x and y belong to the layout.
    gameObject().SetLocalPosition({position.x, position.y, local.z});
}

RectTransform& RectTransform::Place(UiVector anchor, UiVector position, UiVector size,
                                    UiVector pivotPoint) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = size;
    SetAnchoredPosition(position);
    return *this;
}

RectTransform& RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    // In a parent 1080 wide, left 20 and right 60 give a size delta of -80 and so a width of 1000;
    // the centre moves by -20 to 520, which puts the edges at 20 and 1020.
    sizeDelta = {-(left + right), -(top + bottom)};
    // With the pivot in the middle, unequal margins shift the centre by half their difference.
    SetAnchoredPosition({(left - right) * 0.5f, (top - bottom) * 0.5f});
    return *this;
}

RectTransform* RectTransform::parentRect() const {
    for (GameObject* ancestor = gameObject().parent(); ancestor != nullptr;
         ancestor = ancestor->parent()) {
        if (auto* rect = ancestor->GetComponent<RectTransform>()) {
            return rect;
        }
    }
    return nullptr;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    Frame parent;
    if (const RectTransform* parentTransform = parentRect()) {
        parent = parentTransform->ComputeFrame();
    } else {
        // An element with no rect above it is laid out in the reference screen, with the default
        // scale of 1 and offset of 0.
        parent.layout = kReferenceScreen;
    }

    const UiVector parentOrigin = parent.layout.position();
    const UiVector parentSize = parent.layout.size();
    const UiVector anchorLow = parentOrigin + parentSize.Scaled(anchorMin);
    const UiVector anchorHigh = parentOrigin + parentSize.Scaled(anchorMax);
    // A negative size has nothing to draw or hit; keep it empty rather than inside out.
    const UiVector stretched = (anchorHigh - anchorLow) + sizeDelta;
    const UiVector size{std::max(stretched.x, 0.0f), std::max(stretched.y, 0.0f)};
    const UiVector pivotPoint = Lerp(anchorLow, anchorHigh, pivot) + anchoredPosition();
    const UiVector corner = pivotPoint - size.Scaled(pivot);

    // Scaling about the pivot: p -> pivot + s * (p - pivot), then the parent's mapping.
    const Vector3 localScale = gameObject().localScale();
    const UiVector own{localScale.x, localScale.y};
    Frame frame;
    frame.layout = {corner.x, corner.y, size.x, size.y};
    frame.pivotPoint = pivotPoint;
    frame.scale = parent.scale.Scaled(own);
    // At the root, a pivot at x 540 with scale 2 gives an offset of 540 * (1 - 2) = -540, so the
    // pivot maps to -540 + 2 * 540 = 540 and stays where it was.
    frame.offset =
        parent.offset + parent.scale.Scaled(pivotPoint.Scaled({1.0f - own.x, 1.0f - own.y}));
    return frame;
}

UiRect RectTransform::LayoutRect() const {
    return ComputeFrame().layout;
}

UiRect RectTransform::ScreenRect() const {
    const Frame frame = ComputeFrame();
    const UiVector a = frame.offset + frame.layout.position().Scaled(frame.scale);
    const UiVector b =
        frame.offset + (frame.layout.position() + frame.layout.size()).Scaled(frame.scale);
    // A negative scale mirrors the rect; keep it a proper rect with a positive size.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

UiVector RectTransform::ScreenPivot() const {
    const Frame frame = ComputeFrame();
    return frame.offset + frame.pivotPoint.Scaled(frame.scale);
}

UiVector RectTransform::ScreenScale() const {
    return ComputeFrame().scale;
}

}  // namespace platform
