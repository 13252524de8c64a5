#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/WidgetState.h"

namespace platform {

class Button;
class GameObject;
class Label;
class ModalDialog;
class Scene;

enum class PointerPhase { Began, Moved, Stationary, Ended, Cancelled };

// What lies under a point: the topmost element that takes pointers, and the widget that
// receives them (the element itself or its nearest ancestor widget). widget is null when the
// element is not part of an interactable widget (a panel background, a greyed-out button):
// the pointer is stopped there and goes no further down.
struct UiHit {
    GameObject* object = nullptr;
    Selectable* widget = nullptr;
};

struct TapResult {
    enum class Outcome { Pressed, NotFound, Hidden, NotInteractable, Blocked };
    Outcome outcome = Outcome::NotFound;
    std::string message;  // for the runner's reply: what was tapped, or why nothing was

    bool pressed() const { return outcome == Outcome::Pressed; }
};

// The interface's view of the scene: draw order, hit testing, the pointer gesture, and finding
// widgets by name for scripts. Every object with a RectTransform is an interface element.
//
// Draw order: interface trees in ascending Canvas sorting order, each in hierarchy order
// (parents before children, later siblings over earlier ones). Pointers go to the topmost
// element under them; while a dialog is up only the dialog can be hit.
//
// Pointer gestures follow the usual button rule: a press goes down on the widget under the
// pointer and clicks only if released over that same widget; a slider follows the pointer
// from the press until the release, wherever it goes. One pointer at a time (the first touch).
// Points are in reference pixels; the input layer converts from window pixels.
class UiSystem {
  public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    // Active interface elements, back to front.
    std::vector<GameObject*> DrawOrder() const;
    // Every interface element, shown or not, in hierarchy order.
    std::vector<GameObject*> AllElements() const;
    // Enabled world-space labels on active objects, in hierarchy order.
    std::vector<Label*> WorldLabels() const;
    // The dialog that is up, or nullptr; the topmost one should there be several.
    ModalDialog* ActiveDialog() const;

    UiHit HitTest(UiVector point) const;

    // Feeds one pointer step; returns whether the gesture belongs to the interface (it began
    // over an element that takes pointers), so play can leave it alone.
    bool Pointer(float x, float y, PointerPhase phase);
    Selectable* pressedWidget() const { return target_.Get(); }
    // Whether the pointer's current gesture began over an element that takes pointers; false
    // again from the pointer step that ends it.
    bool gestureOnInterface() const { return gestureOnUi_; }

    // The visible widget bound to name (its handlerName, else its object's name) with that
    // handler argument; the topmost when several match. Buttons only for FindButton.
    Selectable* FindWidget(std::string_view name, std::string_view argument = {}) const;
    Button* FindButton(std::string_view name) const;
    // A full press and release at the widget's centre, through hit testing, as a finger would:
    // a widget under a dialog or behind a panel is not pressed, and the result says why.
    TapResult Tap(std::string_view name);

    std::vector<WidgetState> DescribeAll() const;

  private:
    void ReleaseTarget();

    Scene& scene_;
    Ref<Selectable> target_;
    bool gestureOnUi_ = false;
};

}  // namespace platform
