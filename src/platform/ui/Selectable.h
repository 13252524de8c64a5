#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

// What buttons, toggles and sliders share: an interactable switch, the name of the game
// operation bound to the widget (what the headless runner taps it by), and the pressed look
// while a pointer is held on it. The UiSystem routes pointers to it; game code and tests may
// call the widgets' own operations directly.
class Selectable : public Component {
  public:
    bool interactable = true;
    std::string handlerName;  // e.g. "StartButton"
    // What the bound operation is called with, for widgets that share an operation (a shop
    // slot's cannon id, "5"); empty for an operation without one.
    std::string handlerArgument;

    // Own switch on, component enabled, object visible and no fader group above turning
    // interaction off.
    bool IsInteractable() const;

    bool pressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

    virtual std::string_view kind() const = 0;

    // Pointer steps, called by the UiSystem only while the widget is interactable.
    virtual void OnPointerDown(UiVector /*point*/) {}
    virtual void OnDrag(UiVector /*point*/) {}
    virtual void OnClick() {}  // released over the widget it went down on

    void OnDisable() override { pressed_ = false; }

  private:
    bool pressed_ = false;
};

}  // namespace platform
