#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {

// Visits parents before children. An inactive object hides its whole subtree unless
// includeInactive is set; an object being destroyed is skipped with its subtree either way.
template <class Visit>
void WalkHierarchy(GameObject& object, bool includeInactive, Visit& visit) {
    if (object.isDestroying() || (!includeInactive && !object.activeSelf())) {
        return;
    }
    visit(object);
    for (GameObject* child : object.children()) {
        WalkHierarchy(*child, includeInactive, visit);
    }
}

template <class Visit>
void WalkScene(const Scene& scene, bool includeInactive, Visit visit) {
    for (GameObject* root : scene.RootObjects()) {
        WalkHierarchy(*root, includeInactive, visit);
    }
}

// Does not look at the interactable switch: a widget that is switched off still counts, so it can
// keep blocking what lies beneath it.
Selectable* EnabledSelectable(const GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* widget = dynamic_cast<Selectable*>(component.get());
            widget && widget->enabled() && !widget->isDestroying()) {
            return widget;
        }
    }
    return nullptr;
}

ModalDialog* TopmostDialog(const std::vector<GameObject*>& drawOrder) {
    ModalDialog* topmost = nullptr;
    for (GameObject* object : drawOrder) {
        if (auto* dialog = object->GetComponent<ModalDialog>(); dialog && dialog->visible()) {
            topmost = dialog;
        }
    }
    return topmost;
}

// Decides whether an element stops pointers at all. An enabled widget does so even without an
// image; images and labels only when they are raycast targets, and a world-space label does not
// count.
bool TakesPointers(const GameObject& object) {
    if (!FaderGroup::AllowsRaycasts(object)) {
        return false;
    }
    if (EnabledSelectable(object) != nullptr) {
        return true;
    }
    for (const auto& component : object.components()) {
        if (!component->enabled()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(component.get());
            image && image->raycastTarget) {
            return true;
        }
        if (const auto* label = dynamic_cast<const Label*>(component.get());
            label && label->raycastTarget && !label->worldSpace) {
            return true;
        }
    }
    return false;
}

// A pointer on an element goes to the nearest enabled widget at or above it.
Selectable* ReceiverOf(const GameObject& object) {
    for (const GameObject* node = &object; node != nullptr; node = node->parent()) {
        if (Selectable* widget = EnabledSelectable(*node)) {
            // The search ends at the first enabled widget. If that one is not interactable the
            // pointer is swallowed, not passed to a widget further up.
            return widget->IsInteractable() ? widget : nullptr;
        }
    }
    return nullptr;
}

bool IsInside(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* node = &object; node != nullptr; node = node->parent()) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

// Bound to the operation with that argument, or named so (an object name takes no argument).
bool MatchesName(const Selectable& widget, std::string_view name, std::string_view argument = {}) {
    // Once the operation name matches, the argument alone decides. A widget named "DialogButton1"
    // and bound to "DialogButton" with "1" is found by that pair or by its object name, but not by
    // "DialogButton" without an argument.
    if (widget.handlerName == name) {
        return widget.handlerArgument == argument;
    }
    return argument.empty() && widget.gameObject().name() == name;
}

// Ignores whether the widget is enabled, so Tap can report a disabled one as not interactable
// instead of missing.
Selectable* MatchingWidget(const GameObject& object, std::string_view name,
                           std::string_view argument = {}) {
    for (const auto& component : object.components()) {
        if (auto* widget = dynamic_cast<Selectable*>(component.get());
            widget && MatchesName(*widget, name, argument)) {
            return widget;
        }
    }
    return nullptr;
}

std::string Quoted(std::string_view text) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on operator+ with a literal here.
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

}  // namespace

std::vector<GameObject*> UiSystem::AllElements() const {
    std::vector<GameObject*> elements;
    WalkScene(scene_, true, [&](GameObject& object) {
        if (object.GetComponent<RectTransform>() != nullptr) {
            elements.push_back(&object);
        }
    });
    return elements;
}

std::vector<GameObject*> UiSystem::DrawOrder() const {
    struct Entry {
        int sortingOrder;
        GameObject* object;
    };
    std::vector<Entry> entries;
    WalkScene(scene_, false, [&](GameObject& object) {
        if (object.GetComponent<RectTransform>() != nullptr) {
            entries.push_back({Canvas::SortingOrderOf(object), &object});
        }
    });
    // The sort must be stable: elements of equal sorting order keep their hierarchy order,
    // children over their parents. Orders 0, 1000, 0 for A, B, C become A, C, B.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.sortingOrder < b.sortingOrder;
    });
    std::vector<GameObject*> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries) {
        order.push_back(entry.object);
    }
    return order;
}

std::vector<Label*> UiSystem::WorldLabels() const {
    std::vector<Label*> labels;
    WalkScene(scene_, false, [&](GameObject& object) {
        for (const auto& component : object.components()) {
            if (auto* label = dynamic_cast<Label*>(component.get());
                label && label->worldSpace && label->enabled()) {
                labels.push_back(label);
            }
        }
    });
    return labels;
}

ModalDialog* UiSystem::ActiveDialog() const {
    return TopmostDialog(DrawOrder());
}

UiHit UiSystem::HitTest(UiVector point) const {
    const std::vector<GameObject*> order = DrawOrder();
    ModalDialog* dialog = TopmostDialog(order);
    GameObject* dialogWindow = dialog != nullptr ? &dialog->window() : nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& object = **it;
        if (dialogWindow != nullptr && !IsInside(object, *dialogWindow)) {
            continue;
        }
        // Where the element lies is cheap to ask; whether it takes pointers walks its
        // components and its faders, so that is asked only of the elements under the point.
        if (!object.GetComponent<RectTransform>()->ContainsScreenPoint(point) ||
            !TakesPointers(object)) {
            continue;
        }
        return {&object, ReceiverOf(object)};
    }
    // A dialog takes the whole screen's pointers even where its own parts do not reach.
    return {dialogWindow, nullptr};
}

void UiSystem::ReleaseTarget() {
    if (Selectable* widget = target_.Get()) {
        widget->SetPressed(false);
    }
    target_.Reset();
}

bool UiSystem::Pointer(float x, float y, PointerPhase phase) {
    const UiVector point{x, y};
    switch (phase) {
        case PointerPhase::Began: {
            ReleaseTarget();  // a press whose release never came
            const UiHit hit = HitTest(point);
            // Settled here for the whole gesture: one that starts off the interface is reported as
            // such to its end, even when it passes over a widget.
            gestureOnUi_ = hit.object != nullptr;
            if (hit.widget != nullptr) {
                target_ = hit.widget;
                hit.widget->SetPressed(true);
                hit.widget->OnPointerDown(point);
            }
            return gestureOnUi_;
        }
        case PointerPhase::Moved:
        case PointerPhase::Stationary: {
            Selectable* widget = target_.Get();
            if (widget == nullptr) {
                return gestureOnUi_;
            }
            // A widget that is switched off while held loses the press for good, so the release
            // will not click it.
            if (!widget->IsInteractable()) {
                ReleaseTarget();
                return gestureOnUi_;
            }
            // The pressed look follows the pointer off the widget and back, but the drag goes on
            // outside its rect.
            widget->SetPressed(HitTest(point).widget == widget);
            widget->OnDrag(point);
            return gestureOnUi_;
        }
        case PointerPhase::Ended:
        case PointerPhase::Cancelled: {
            Selectable* widget = target_.Get();
            const bool onUi = gestureOnUi_;
            const bool click = phase == PointerPhase::Ended && widget != nullptr &&
                               widget->IsInteractable() && HitTest(point).widget == widget;
            // Cleared before the click runs, so a handler that feeds in a new pointer or tap
            // starts with no target held. The click has to be decided first, because it needs the
            // target.
            ReleaseTarget();
            gestureOnUi_ = false;
            if (click) {
                widget->OnClick();
            }
            return onUi;
        }
    }
    return false;
}

Selectable* UiSystem::FindWidget(std::string_view name, std::string_view argument) const {
    const std::vector<GameObject*> order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (Selectable* widget = MatchingWidget(**it, name, argument)) {
            return widget;
        }
    }
    return nullptr;
}

Button* UiSystem::FindButton(std::string_view name) const {
    const std::vector<GameObject*> order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        for (const auto& component : (*it)->components()) {
            if (auto* button = dynamic_cast<Button*>(component.get());
                button && MatchesName(*button, name)) {
                return button;
            }
        }
    }
    return nullptr;
}

TapResult UiSystem::Tap(std::string_view name) {
    Selectable* widget = FindWidget(name);
    if (widget == nullptr) {
        // Inactive elements are searched too, to tell a hidden widget from a name that does not
        // exist.
        for (GameObject* object : AllElements()) {
            if (MatchingWidget(*object, name) != nullptr) {
                return {TapResult::Outcome::Hidden, Quoted(name) + " is not visible"};
            }
        }
        return {TapResult::Outcome::NotFound, "no widget named " + Quoted(name)};
    }
    if (!widget->IsInteractable()) {
        return {TapResult::Outcome::NotInteractable, Quoted(name) + " is not interactable"};
    }
    const UiVector centre = widget->gameObject().GetComponent<RectTransform>()->ScreenCenter();
    const UiHit hit = HitTest(centre);
    if (hit.object == nullptr) {
        return {TapResult::Outcome::Blocked, Quoted(name) + " has no area to tap"};
    }
    // The widgets are compared rather than the objects, because a label on a button may take the
    // hit and still pass it to that button.
    if (hit.widget != widget) {
        return {TapResult::Outcome::Blocked,
                Quoted(name) + " is covered by " + Quoted(hit.object->name()) + " at its centre"};
    }
    // The press lands on the centre, so a slider tapped this way goes to about the middle of its
    // range.
    Pointer(centre.x, centre.y, PointerPhase::Began);
    Pointer(centre.x, centre.y, PointerPhase::Ended);
    return {TapResult::Outcome::Pressed, "tapped " + Quoted(name)};
}

std::vector<WidgetState> UiSystem::DescribeAll() const {
    std::vector<WidgetState> states;
    for (const GameObject* object : AllElements()) {
        states.push_back(DescribeWidget(*object));
    }
    return states;
}

}  // namespace platform
