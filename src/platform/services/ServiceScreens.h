#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiGeometry.h"

namespace platform {

// A screen an outside service puts over the whole game, the way a phone's ad or game-service
// activity covers the app: an ad, the game service's leaderboard or achievements, the review
// flow's rating card. While one shows, the game's frames are held and touches reach it only.
// Laid out in reference pixels; the game's looks draw it from what it reports.
class ServiceScreen {
  public:
    struct Control {
        std::string name;  // what scripts tap ("AdClose", "ServiceClose", "RateStar3", ...)
        UiRect rect;
        bool enabled = true;
    };

    virtual ~ServiceScreen() = default;

    // "ad", "leaderboard", "achievements" or "rating".
    virtual std::string_view Kind() const = 0;
    // Real time passes (the overlay runs on the device's clock, not the game's).
    virtual void Advance(float /*realSeconds*/) {}
    virtual std::vector<Control> Controls() const = 0;
    // Presses one of the controls; the screen has checked that it is enabled.
    virtual void Press(std::string_view control) = 0;

    bool finished() const { return finished_; }
    // The control of that name; nullptr when there is none.
    const Control* FindControl(std::string_view name) const;

  protected:
    void Finish() { finished_ = true; }

  private:
    bool finished_ = false;
    mutable std::vector<Control> lookup_;
};

// Where every service screen keeps its close button: the top right corner.
inline constexpr UiRect kServiceCloseRect{930.0f, 40.0f, 110.0f, 110.0f};

// "1,234,567": numbers as the services' screens write them.
std::string GroupDigits(long long number);

// The screens the services have put up: one shows at a time, later ones wait their turn.
class ServiceScreens {
  public:
    void Show(std::unique_ptr<ServiceScreen> screen);
    ServiceScreen* Current() const { return screens_.empty() ? nullptr : screens_.front().get(); }
    bool showing() const { return !screens_.empty(); }
    // Runs the current screen's clock and takes down the screens that are done.
    void Advance(float realSeconds);
    // A finger lifted at `point`: presses the enabled control under it. Whether one was hit.
    bool TapAt(UiVector point);
    // Presses the control of that name; empty on success, otherwise why not.
    std::string Press(std::string_view name);

  private:
    void DropFinished();

    std::deque<std::unique_ptr<ServiceScreen>> screens_;
};

}  // namespace platform
