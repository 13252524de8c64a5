/*
 * Builds a plain WidgetState snapshot of one interface object from its components, its place in
 * the hierarchy and its fade. DescribeWidget fills the record, and the helpers that look at
 * components ask for them in a fixed order, so the first match decides when an object carries
 * several. Nothing is kept between calls, so a snapshot is only as current as the call that made
 * it.
 */
#include "platform/ui/WidgetState.h"

#include "platform/GameObject.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace platform {

namespace {

// Siblings that share a name get the same path, so it is no unique key.
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* node = object.parent(); node != nullptr; node = node->parent()) {
        path = node->name() + "/" + path;
    }
    return path;
}

// An element whose pictures and texts are all switched off shows nothing, even while its
// object is active (the game disables the score label between games).
bool IsDrawn(const GameObject& object) {
    bool hasDrawable = false;
    bool anyEnabled = false;
    for (const auto& component : object.components()) {
        if (dynamic_cast<const Image*>(component.get()) != nullptr ||
            dynamic_cast<const Label*>(component.get()) != nullptr) {
            hasDrawable = true;
            anyEnabled = anyEnabled || component->enabled();
        }
    }
    // An object with no Image or Label of its own counts as drawn, so a bare container is not
    // reported hidden. With both, one enabled component is enough.
    return !hasDrawable || anyEnabled;
}

// The widget test comes first because a button may carry an Image as well, and would otherwise be
// reported as "Image".
std::string KindOf(const GameObject& object) {
    if (const auto* widget = object.GetComponent<Selectable>()) {
        return std::string(widget->kind());
    }
    if (object.GetComponent<ModalDialog>() != nullptr) {
        return "Dialog";
    }
    if (object.GetComponent<Label>() != nullptr) {
        return "Label";
    }
    if (object.GetComponent<Image>() != nullptr) {
        return "Image";
    }
    return "Panel";
}

std::string TextOf(const GameObject& object) {
    if (const auto* label = object.GetComponent<Label>()) {
        return label->PlainText();
    }
    if (auto* dialog = object.GetComponent<ModalDialog>()) {
        return dialog->title();
    }
    // Only widgets borrow text from a child; a panel holding labels stays empty.
    if (object.GetComponent<Selectable>() != nullptr) {
        if (const auto* caption = object.GetComponentInChildren<Label>()) {
            return caption->PlainText();
        }
    }
    return {};
}

std::optional<float> ValueOf(const GameObject& object) {
    if (const auto* slider = object.GetComponent<Slider>()) {
        return slider->value();
    }
    if (const auto* toggle = object.GetComponent<Toggle>()) {
        return toggle->isOn() ? 1.0f : 0.0f;
    }
    // Images of other types have no value, which keeps them apart from a filled image at 0.
    if (const auto* image = object.GetComponent<Image>();
        image && image->type == Image::Type::Filled) {
        return image->clampedFillAmount();
    }
    return std::nullopt;
}

}  // namespace

WidgetState DescribeWidget(const GameObject& object) {
    WidgetState state;
    state.path = PathOf(object);
    state.name = object.name();
    state.kind = KindOf(object);
    state.visible = object.activeInHierarchy() && !object.isDestroying() && IsDrawn(object) &&
                    FaderGroup::AlphaOf(object) > 0.0f;
    // Objects without a Selectable keep the defaults: empty handler fields and interactable false.
    if (const auto* widget = object.GetComponent<Selectable>()) {
        state.handlerName = widget->handlerName;
        state.handlerArgument = widget->handlerArgument;
        state.interactable = widget->IsInteractable();
    }
    state.text = TextOf(object);
    state.value = ValueOf(object);
    return state;
}

}  // namespace platform
