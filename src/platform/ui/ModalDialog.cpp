/*
 * Builds a modal dialog from ordinary interface objects and runs its buttons. The object tree is
 * made once, on first need, and Show then refills the same title, body and button objects. A press
 * on a button object runs its listener, which comes back to OnButtonPressed with the button's
 * index, and that looks up the action in buttons_. A generation counter, raised by Show and Hide,
 * tells a finished action whether the dialog it belonged to is still the one on screen.
 */
#include "platform/ui/ModalDialog.h"

#include <algorithm>
#include <utility>

#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {

constexpr UiVector kPanelSize{900.0f, 760.0f};
constexpr float kContentWidth = 820.0f;
constexpr float kButtonHeight = 140.0f;
constexpr float kButtonGap = 40.0f;

GameObject& CreateElement(Scene& scene, std::string name, GameObject& parent) {
    GameObject& object = scene.CreateObject(std::move(name), &parent);
    object.AddComponent<RectTransform>();
    return object;
}

Label& AddText(GameObject& object, float fontSize, bool bold) {
    auto& label = object.AddComponent<Label>();
    label.fontSize = fontSize;
    label.bold = bold;
    label.color = Color::FromBytes(40, 44, 62);
    return label;
}

}  // namespace

ModalDialog& ModalDialog::Create(Scene& scene, std::string name) {
    GameObject& root = scene.CreateObject(std::move(name));
    auto& dialog = root.AddComponent<ModalDialog>();
    dialog.EnsureBuilt();
    return dialog;
}

// Called by whatever needs the objects, so a dialog added as a plain component works without
// Create.
void ModalDialog::EnsureBuilt() {
    if (!window_) {
        Build();
    }
}

void ModalDialog::Build() {
    Scene& scene = this->scene();
    GameObject& root = gameObject();
    // A rect or canvas already on the object is kept, so its own layout and sorting order win over
    // the defaults.
    if (root.GetComponent<RectTransform>() == nullptr) {
        root.AddComponent<RectTransform>().Stretch();
    }
    if (root.GetComponent<Canvas>() == nullptr) {
        root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    }

    // Showing and hiding switch this child, not the root, so the component's own object stays
    // active while the dialog is hidden.
    GameObject& window = CreateElement(scene, "Window", root);
    window.GetComponent<RectTransform>()->Stretch();
    auto& backdrop = window.AddComponent<Image>();
    backdrop.sprite = "dialog.backdrop";
    backdrop.color = {0.0f, 0.0f, 0.0f, 0.6f};
    backdrop.raycastTarget = true;  // the backdrop is what makes the dialog modal

    GameObject& panel = CreateElement(scene, "Panel", window);
    panel.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, kPanelSize);
    panel.AddComponent<Image>().sprite = "dialog.panel";

    GameObject& title = CreateElement(scene, "Title", panel);
    title.GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 60.0f}, {kContentWidth, 110.0f},
                                               {0.5f, 0.0f});
    AddText(title, 64.0f, true);

    GameObject& body = CreateElement(scene, "Body", panel);
    body.GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 200.0f}, {kContentWidth, 330.0f},
                                              {0.5f, 0.0f});
    AddText(body, 46.0f, false);

    GameObject& row = CreateElement(scene, "Buttons", panel);
    row.GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0.0f, -50.0f},
                                             {kContentWidth, kButtonHeight}, {0.5f, 1.0f});

    window_ = window;
    title_ = title;
    body_ = body;
    buttonRow_ = row;
    buttonObjects_.clear();
    // Nothing shows until Show has filled in the texts and buttons.
    window.SetActive(false);
}

// Adds button objects until the index exists and keeps them for later dialogs, so after a
// three-button dialog a two-button one creates nothing.
GameObject& ModalDialog::ButtonObject(std::size_t index) {
    while (buttonObjects_.size() <= index) {
        const std::size_t number = buttonObjects_.size();
        const std::string name = "DialogButton" + std::to_string(number);
        GameObject& object = CreateElement(scene(), name, *buttonRow_);
        object.AddComponent<Image>().sprite = "dialog.button";
        auto& button = object.AddComponent<Button>();
        button.handlerName = "DialogButton";
        button.handlerArgument = std::to_string(number);
        // The listener captures the index, not the action, so a reused button object runs whatever
        // the latest Show put in that place.
        button.AddListener([this, number] { OnButtonPressed(number); });
        GameObject& caption = CreateElement(scene(), "Label", object);
        caption.GetComponent<RectTransform>()->Stretch();
        AddText(caption, 48.0f, true).color = Color::White();
        buttonObjects_.push_back(object);
    }
    return *buttonObjects_[index];
}

// Shares the row's width equally. Two buttons leave (820 - 40) / 2 = 390 each, at x = 0 and x =
// 430. The button objects must exist already, which Show sees to.
void ModalDialog::LayOutButtons() {
    const std::size_t count = buttons_.size();
    if (count == 0) {
        return;
    }
    const float gaps = kButtonGap * static_cast<float>(count - 1);
    // From 22 buttons on, the gaps alone (21 * 40 = 840) exceed the row, and the width stops at 0
    // instead of going negative.
    const float width = std::max(0.0f, (kContentWidth - gaps) / static_cast<float>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i) * (width + kButtonGap);
        buttonObjects_[i]->GetComponent<RectTransform>()->Place(
            {0.0f, 0.5f}, {x, 0.0f}, {width, kButtonHeight}, {0.0f, 0.5f});
    }
}

void ModalDialog::Show(std::string title, std::string body, std::vector<DialogButton> buttons) {
    EnsureBuilt();
    // Raised even when a dialog is already showing, so an action that replaces its own dialog is
    // noticed in OnButtonPressed.
    ++generation_;
    titleLabel().text = std::move(title);
    bodyLabel().text = std::move(body);
    buttons_ = std::move(buttons);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        GameObject& object = ButtonObject(i);
        object.GetComponentInChildren<Label>()->text = buttons_[i].label;
        object.SetActive(true);
    }
    // Objects left over from a dialog with more buttons are hidden, not destroyed.
    for (std::size_t i = buttons_.size(); i < buttonObjects_.size(); ++i) {
        buttonObjects_[i]->SetActive(false);
    }
    LayOutButtons();
    window_->SetActive(true);
}

void ModalDialog::Hide() {
    ++generation_;
    // With the list empty, buttonLabels reports none and button returns nullptr, though the button
    // objects remain.
    buttons_.clear();
    if (window_) {
        window_->SetActive(false);
    }
}

bool ModalDialog::visible() const {
    // Also false when the root or one of its parents is inactive, even if the window itself is
    // switched on.
    return window_ && window_->activeInHierarchy();
}

std::string ModalDialog::title() const {
    return title_ ? title_->GetComponent<Label>()->text : "";
}

std::string ModalDialog::body() const {
    return body_ ? body_->GetComponent<Label>()->text : "";
}

std::vector<std::string> ModalDialog::buttonLabels() const {
    std::vector<std::string> labels;
    for (const DialogButton& button : buttons_) {
        labels.push_back(button.label);
    }
    return labels;
}

bool ModalDialog::PressButton(std::size_t index) {
    if (!visible() || index >= buttons_.size()) {
        return false;
    }
    // Takes the same path as a tap, so a button that is not interactable refuses and gives false.
    return button(index)->Press();
}

GameObject& ModalDialog::window() {
    EnsureBuilt();
    return *window_;
}

Button* ModalDialog::button(std::size_t index) {
    // Checked against buttons_ too, since buttonObjects_ may hold spare hidden buttons from an
    // earlier dialog.
    if (index >= buttons_.size() || index >= buttonObjects_.size()) {
        return nullptr;
    }
    return buttonObjects_[index]->GetComponent<Button>();
}

Label& ModalDialog::titleLabel() {
    EnsureBuilt();
    return *title_->GetComponent<Label>();
}

Label& ModalDialog::bodyLabel() {
    EnsureBuilt();
    return *body_->GetComponent<Label>();
}

void ModalDialog::OnButtonPressed(std::size_t index) {
    if (!visible() || index >= buttons_.size()) {
        return;
    }
    // Copied out: the action may show another dialog, which replaces buttons_ (and the
    // function being run) under our feet.
    const std::function<void()> action = buttons_[index].action;
    const bool closes = buttons_[index].closesDialog;
    const std::uint64_t shownAs = generation_;
    if (action) {
        action();
    }
    // If the press began at generation 5 and the action called Show, the counter is now 6 and the
    // new dialog stays up; hiding here would close it at once.
    if (closes && generation_ == shownAs) {
        Hide();
    }
}

}  // namespace platform
