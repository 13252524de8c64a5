/*
 * Holds the queue of overlay screens and passes time, taps and named presses to the front one.
 * Both press paths check that a control is enabled before the screen hears of it. Afterwards they
 * drop finished screens from the front, as Advance does, so the next in line becomes current.
 * Digit grouping for the screens' numbers is here too.
 */
#include "platform/services/ServiceScreens.h"

#include <utility>

namespace platform {

std::string GroupDigits(long long number) {
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    if (number < 0) {
        grouped.push_back('-');
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 1234567
        // before i = 1 (6 left) and i = 4 (3 left), giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

const ServiceScreen::Control* ServiceScreen::FindControl(std::string_view name) const {
    // Kept in a member because the returned pointer points into it; the next lookup on this screen
    // replaces the list and invalidates that pointer.
    lookup_ = Controls();
    for (const Control& control : lookup_) {
        if (control.name == name) {
            return &control;
        }
    }
    return nullptr;
}

void ServiceScreens::Show(std::unique_ptr<ServiceScreen> screen) {
    if (screen != nullptr) {
        screens_.push_back(std::move(screen));
    }
}

void ServiceScreens::Advance(float realSeconds) {
    if (ServiceScreen* screen = Current()) {
        screen->Advance(realSeconds);
    }
    DropFinished();
}

bool ServiceScreens::TapAt(UiVector point) {
    ServiceScreen* screen = Current();
    if (screen == nullptr) {
        return false;
    }
    for (const ServiceScreen::Control& control : screen->Controls()) {
        if (control.enabled && control.rect.Contains(point)) {
            screen->Press(control.name);
            DropFinished();
            return true;
        }
    }
    return false;
}

std::string ServiceScreens::Press(std::string_view name) {
    ServiceScreen* screen = Current();
    if (screen == nullptr) {
        return "no service screen is showing";
    }
    const ServiceScreen::Control* control = screen->FindControl(name);
    if (control == nullptr) {
        return std::string(name) + " is not on the " + std::string(screen->Kind()) + " screen";
    }
    if (!control->enabled) {
        return std::string(name) + " cannot be pressed yet";
    }
    screen->Press(name);
    DropFinished();
    return {};
}

void ServiceScreens::DropFinished() {
    while (!screens_.empty() && screens_.front()->finished()) {
        screens_.pop_front();
    }
}

}  // namespace platform
