/*
 * Turns a list of interface elements into renderer calls. Draw takes the elements one by one,
 * drops those that would show nothing, then moves the origin to the element's centre and draws its
 * image with its label on top. An image is described by a Paint and goes to the look registered
 * for its key, or to a placeholder tile if there is none. A label is laid out at its own size and
 * scaled as a whole. The early exits come before the renderer state is saved, so saves and
 * restores stay paired and no element's transform or dimming reaches the next.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/ClipPose.h"
#include "platform/render/PatternRandom.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace platform {

namespace {

// One step of an 8-bit alpha channel; an element fainter than this is skipped.
constexpr float kOpaqueEnough = 1.0f / 255.0f;
constexpr float kSmallestScale = 1e-4f;  // an element scaled to nothing shows no text
// Applied about the widget's centre: a button 200 wide shrinks to 188 while held.
constexpr float kPressedScale = 0.94f;
constexpr float kPressedBrightness = 0.86f;
constexpr float kDimmedGrey = 0.7f;
constexpr float kDimmedBrightness = 0.78f;
constexpr float kDimmedAlpha = 0.85f;
constexpr Color kTextShadow{0.0f, 0.0f, 0.05f, 0.4f};

// The widget an element belongs to: its own, or that of the nearest element above it.
const Selectable* OwningWidget(const GameObject& object) {
    // The walk starts at the element itself and ends at the first object without a RectTransform,
    // so a widget above such an object is not found.
    for (const GameObject* at = &object; at != nullptr; at = at->parent()) {
        if (at->GetComponent<RectTransform>() == nullptr) {
            break;
        }
        for (const auto& component : at->components()) {
            // A disabled widget does not end the search; its caption takes the state of the next
            // enabled widget further up.
            if (const auto* widget = dynamic_cast<const Selectable*>(component.get());
                widget != nullptr && widget->enabled()) {
                return widget;
            }
        }
    }
    return nullptr;
}

// The weights add up to 1, so white gives 1. Above 0.5 a label gets a shadow: pure green (0.7152)
// does, pure red (0.2126) does not. Alpha plays no part.
float Luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

}  // namespace

std::size_t UiRenderer::FirstOverWorld(std::span<GameObject* const> elements) {
    const auto first = std::find_if(elements.begin(), elements.end(), [](GameObject* object) {
        return Canvas::SortingOrderOf(*object) >= 0;
    });
    // With no element at order 0 or above this is elements.size(), which leaves the part over the
    // play field empty.
    return static_cast<std::size_t>(first - elements.begin());
}

void UiRenderer::Draw(Renderer2D& renderer, std::span<GameObject* const> elements, double time) {
    for (GameObject* object : elements) {
        DrawElement(renderer, *object, time);
    }
}

void UiRenderer::DrawElement(Renderer2D& renderer, GameObject& object, double time) {
    const auto* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const float alpha = FaderGroup::AlphaOf(object);
    if (alpha < kOpaqueEnough) {
        return;
    }
    const Image* image = object.GetComponent<Image>();
    const Label* label = object.GetComponent<Label>();
    const bool drawsImage = image != nullptr && image->enabled() && !image->sprite.empty();
    // World-space labels are left out here because WorldRenderer draws them.
    const bool drawsLabel =
        label != nullptr && label->enabled() && !label->worldSpace && !label->text.empty();
    if (!drawsImage && !drawsLabel) {
        return;
    }

    const UiRect screen = rect->ScreenRect();
    const Selectable* widget = OwningWidget(object);
    const ClipPose pose = PoseOfObject(object);
    renderer.Save();
    renderer.MultiplyAlpha(alpha);
    if (widget != nullptr && widget->pressed()) {
        // The pressed widget sinks as a whole, its caption and icons with it.
        const UiVector centre = widget->gameObject().GetComponent<RectTransform>()->ScreenCenter();
        renderer.Translate(centre);
        renderer.Scale(kPressedScale);
        renderer.Translate(centre * -1.0f);
        renderer.MultiplyBrightness(kPressedBrightness);
    } else if (widget != nullptr && !widget->IsInteractable()) {
        renderer.Desaturate(kDimmedGrey);
        renderer.MultiplyBrightness(kDimmedBrightness);
        renderer.MultiplyAlpha(kDimmedAlpha);
    }
    // This must follow the press scaling, whose pivot is in screen coordinates. From here the
    // origin is the element's centre, so the turn and the pose scale act about it.
    renderer.Translate(screen.center() + pose.offset);
    const float turn = object.eulerAngles().z;
    if (turn != 0.0f) {
        renderer.Rotate(turn);
    }
    renderer.Scale(pose.scaleX, pose.scaleY);
    // Centred on the new origin: an element of 200 x 80 spans -100 to 100 and -40 to 40.
    const UiRect local{-screen.width * 0.5f, -screen.height * 0.5f, screen.width, screen.height};
    if (drawsImage) {
        DrawImage(renderer, *image, object, local, time, widget);
    }
    if (drawsLabel) {
        DrawLabel(renderer, *label, local, rect->ScreenScale());
    }
    renderer.Restore();
}

void UiRenderer::DrawImage(Renderer2D& renderer, const Image& image, const GameObject& object,
                           UiRect rect, double time, const Selectable* widget) {
    Paint paint;
    paint.key = image.sprite;
    paint.size = rect.size();
    paint.tint = image.color;
    paint.time = time;
    paint.spin = object.eulerAngles();
    paint.pixelsPerUnit = image.pixelsPerUnitMultiplier;
    paint.pressed = widget != nullptr && widget->pressed();
    paint.dimmed = widget != nullptr && !widget->IsInteractable();
    // The seed depends on the name alone, so it stays the same from frame to frame.
    paint.seed = HashOf(object.name());
    paint.text = &text_;
    // One source sets the value, in this order: toggle, slider, fill amount. A filled image on a
    // toggle or slider is therefore cut by that widget's value.
    if (const auto* toggle = object.GetComponent<Toggle>()) {
        paint.value = toggle->isOn() ? 1.0f : 0.0f;
    } else if (const auto* slider = object.GetComponent<Slider>()) {
        paint.value = slider->normalizedValue();
    } else if (image.type == Image::Type::Filled) {
        paint.value = image.clampedFillAmount();
    }
    // The clip starts at the left edge: a rect 300 wide with a value of 0.25 shows its first 75
    // units.
    if (image.type == Image::Type::Filled) {
        // The picture is drawn whole and cut at the fill line, so its rounded ends stay put.
        renderer.ClipTo({rect.x, rect.y, rect.width * paint.value, rect.height});
        PaintKey(renderer, paint);
        // The element's label may be drawn next in the same saved state, so the fill's clip has to
        // be gone by then.
        renderer.ResetClip();
        return;
    }
    PaintKey(renderer, paint);
}

void UiRenderer::PaintKey(Renderer2D& renderer, const Paint& paint) {
    if (const Look* look = painters_.Find(paint.key)) {
        pictures_.Draw(renderer, *look, paint);
        return;
    }
    // The insertion succeeds only the first time a key is seen, so the log gets one line per key
    // while the placeholder is drawn each time.
    if (missing_.emplace(paint.key).second) {
        Log::Line("Render: no look for the sprite \"" + std::string(paint.key) + "\"");
    }
    PaintMissing(renderer, paint);
}

void UiRenderer::DrawLabel(Renderer2D& renderer, const Label& label, UiRect rect,
                           UiVector hierarchyScale) {
    // The text scales with its element the way a picture does: it is laid out at the element's
    // own size and the whole layout is scaled, so a panel that grows or shrinks keeps its lines.
    const float scaleX = std::abs(hierarchyScale.x);
    // Only magnitudes count, so a mirrored element still gives a rect with a positive size below.
    const float scaleY = std::abs(hierarchyScale.y);
    // This also guards the divisions below against a zero scale.
    if (scaleX < kSmallestScale || scaleY < kSmallestScale) {
        return;
    }
    // Held in a member, so the span passed to DrawRuns has storage behind it for the whole call.
    runs_ = label.Runs();
    // Light text gets a soft drop shadow, which keeps it legible over bright backgrounds.
    const Color shadow = Luminance(label.color) > 0.5f ? kTextShadow : Color::Clear();
    const UiRect unscaled{rect.x / scaleX, rect.y / scaleY, rect.width / scaleX,
                          rect.height / scaleY};
    // Undoes the division above: a rect of 400 x 100 at scale 2 is laid out as 200 x 50 and drawn
    // at 400 x 100, with the same line breaks as at scale 1.
    renderer.Save();
    renderer.Scale(scaleX, scaleY);
    text_.DrawRuns(runs_, unscaled, label.horizontalAlign, label.verticalAlign, shadow,
                   label.plate);
    renderer.Restore();
}

// Half the tint is kept in the grey, and the opacity is 0.6 of the tint's, so a fully transparent
// picture stays invisible. The corner radius follows the shorter side: 10 for a box of 100 x 50.
void PaintMissing(Renderer2D& renderer, const Paint& paint) {
    const UiRect box = paint.bounds();
    renderer.FillRoundedRect(
        box, std::min(box.width, box.height) * 0.2f,
        WithAlpha(Mix(paint.tint, Color{0.6f, 0.6f, 0.65f, 1.0f}, 0.5f), 0.6f * paint.tint.a));
}

}  // namespace platform
