#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace platform {

class Button;
class Label;
class Scene;

// One button of a dialog: its caption, what it does (nothing when empty) and whether the
// dialog closes once that has run.
struct DialogButton {
    std::string label;
    std::function<void()> action;
    bool closesDialog = true;
};

// The game's single modal dialog: a title, a body text and a row of buttons over a backdrop
// that takes every pointer, so nothing under it can be tapped while it is up. Its parts are
// ordinary objects with Label and Button components under the dialog's own object, so the
// renderer draws them and the UiSystem taps them like any other widget (the buttons are the
// objects "DialogButton0", "DialogButton1", ..., bound to "DialogButton" with their index).
//
// The component's object stays active (so the scene finds the dialog as its single
// ModalDialog); the window under it is what shows and hides. Showing a dialog while one is up
// replaces it.
class ModalDialog : public Component {
  public:
    static constexpr int kSortingOrder = 1000;  // drawn over every other interface tree

    // Builds the dialog with its default look as a new root object, hidden.
    static ModalDialog& Create(Scene& scene, std::string name = "ModalDialog");

    void Show(std::string title, std::string body, std::vector<DialogButton> buttons);
    void Hide();

    bool visible() const;
    std::string title() const;
    std::string body() const;
    std::vector<std::string> buttonLabels() const;
    std::size_t buttonCount() const { return buttons_.size(); }

    // Presses button index as a tap would; false when no dialog is up or there is no such
    // button. The action runs first; the dialog then closes if the button says so, unless the
    // action already put up another dialog, which stays.
    bool PressButton(std::size_t index);

    // The parts, for the renderer and tests. Valid once the dialog is built (Create does it).
    GameObject& window();
    Button* button(std::size_t index);
    Label& titleLabel();
    Label& bodyLabel();

  private:
    void EnsureBuilt();
    void Build();
    GameObject& ButtonObject(std::size_t index);
    void LayOutButtons();
    void OnButtonPressed(std::size_t index);

    ObjectRef window_;
    ObjectRef title_;
    ObjectRef body_;
    ObjectRef buttonRow_;
    std::vector<ObjectRef> buttonObjects_;
    std::vector<DialogButton> buttons_;
    std::uint64_t generation_ = 0;  // counts shows and hides, to tell a replaced dialog
};

}  // namespace platform
