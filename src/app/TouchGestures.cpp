/*
 * Turns wishes such as tapping a named control or aiming the cannon at an angle into finger events
 * on the touch feed. The lookups FindTapTarget and FreeFieldPoint supply the widget and the points
 * a gesture starts from, and WhyAimingIsClosed tells beforehand whether a drag would be taken. A
 * gesture is then stepped by one BeforeFrame call per frame until it returns false. ControlTap and
 * AimGesture also read what the previous frame did to the interface or the pivot, so a second call
 * without a frame in between would judge stale state.
 */
#include "app/TouchGestures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/GameScene.h"
#include "flow/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/TouchFeed.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Control.h"

namespace skyvolley {

namespace {

// A widget whose handler has this name must match the argument too; its object's name is then not
// tried. Otherwise the object's name counts, but only without an argument: a widget with handler
// "Open" on an object "Shop" answers to "Shop", never to "Shop" with "5".
bool BoundTo(const platform::GameObject& object, std::string_view name, std::string_view argument) {
    for (const auto& component : object.components()) {
        const auto* widget = dynamic_cast<const platform::Selectable*>(component.get());
        if (widget == nullptr) {
            continue;
        }
        if (widget->handlerName == name ? widget->handlerArgument == argument
                                        : argument.empty() && object.name() == name) {
            return true;
        }
    }
    return false;
}

bool ExistsAnywhere(const platform::UiSystem& ui, std::string_view name,
                    std::string_view argument) {
    // Used only to word the error once FindWidget has failed, telling a hidden control from a name
    // that is bound nowhere.
    const std::vector<platform::GameObject*> elements = ui.AllElements();
    return std::any_of(elements.begin(), elements.end(),
                       [name, argument](const platform::GameObject* object) {
                           return BoundTo(*object, name, argument);
                       });
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on operator+ with a literal here.
std::string Said(std::string_view name, std::string_view what) {
    std::string text;
    text.reserve(name.size() + what.size());
    text.append(name).append(what);
    return text;
}

}  // namespace

TapTarget FindTapTarget(const platform::UiSystem& ui, std::string_view name,
                        std::string_view argument) {
    TapTarget target;
    platform::Selectable* widget = ui.FindWidget(name, argument);
    if (widget == nullptr) {
        const std::string named =
            argument.empty() ? std::string(name) : Said(name, Said(" ", argument));
        target.error = ExistsAnywhere(ui, name, argument) ? Said(named, " is hidden")
                                                          : Said("no control is bound to ", named);
        return target;
    }
    if (!widget->IsInteractable()) {
        target.error = Said(name, " is not interactable");
        return target;
    }
    const auto* rect = widget->gameObject().GetComponent<platform::RectTransform>();
    if (rect == nullptr) {
        target.error = Said(name, " has no place on the screen");
        return target;
    }
    const platform::UiVector centre = rect->ScreenCenter();
    // The centre stands for the whole control: if something else takes the hit there, the tap is
    // refused even when an edge is still free.
    const platform::UiHit hit = ui.HitTest(centre);
    if (hit.object == nullptr) {
        target.error = Said(name, " has no area to tap");
        return target;
    }
    if (hit.widget != widget) {
        target.error = Said(name, Said(" is covered by ", hit.object->name()));
        return target;
    }
    // Widget and point are filled in only after every check has passed, so a result with an error
    // carries a null widget.
    target.widget = widget;
    target.point = {centre.x, centre.y, 0.0f};
    return target;
}

std::optional<platform::Vector3> FreeFieldPoint(const platform::UiSystem& ui) {
    // The middle of the screen first: that is where a player's thumb rests while aiming.
    static constexpr float kYs[] = {1100.0f, 1000.0f, 1200.0f, 900.0f,  1300.0f,
                                    800.0f,  1400.0f, 700.0f,  1500.0f, 600.0f};
    static constexpr float kXs[] = {540.0f, 300.0f, 780.0f, 120.0f, 960.0f};
    // Best where nothing is drawn; else where at least no control would take the press.
    for (const bool needBare : {true, false}) {
        // A whole row is tried before the next height: (540, 1100), (300, 1100) and on to (960,
        // 1100), then y = 1000. Controls are tolerated only after all 50 points have failed the
        // bare test.
        for (const float y : kYs) {
            for (const float x : kXs) {
                const platform::UiHit hit = ui.HitTest({x, y});
                if (needBare ? hit.object == nullptr : hit.widget == nullptr) {
                    return platform::Vector3{x, y, 0.0f};
                }
            }
        }
    }
    return std::nullopt;
}

// The null check must stay first, since the later ones read through control. The first obstacle
// found is the one reported.
std::string WhyAimingIsClosed(GameScene& game) {
    const Control* control = game.control;
    if (control == nullptr) {
        return "the scene has no aiming component";
    }
    if (!control->enabled() || !control->gameObject().activeInHierarchy()) {
        return "aiming is off (no game is being played)";
    }
    if (!control->canShoot) {
        return "the cannon cannot fire yet (a volley is under way or the round has not opened)";
    }
    if (GameManager::gamePaused) {
        return "the game is paused";
    }
    if (GameManager::skillButtonPressed || GameManager::mapButtonPressed) {
        return "a panel button was pressed moments ago";
    }
    if (control->touching || game.touches().input().touchCount() > 0) {
        return "a finger is already on the screen";
    }
    return {};
}

// Call 0 puts the finger down, call 1 queues nothing so the finger rests, call 2 lifts it, and
// call 3 returns false. The counter then stays at 3, so further calls remain harmless.
bool TapGesture::BeforeFrame(platform::TouchFeed& touches) {
    if (frame_ == 0) {
        touches.Down(point_.x, point_.y);
    } else if (frame_ == kLiftFrame) {
        touches.Up();
    } else if (frame_ > kLiftFrame) {
        return false;
    }
    ++frame_;
    return true;
}

bool ControlTap::BeforeFrame(GameScene& game) {
    if (down_ && !pressed_) {
        // Skipped on the first call, when no frame has seen the finger yet. The null test keeps a
        // destroyed target from matching an interface that has no pressed widget. Once true, the
        // result is kept.
        pressed_ = target_.Get() != nullptr && game.ui().pressedWidget() == target_.Get();
    }
    down_ = true;
    return tap_.BeforeFrame(game.touches());
}

AimGesture::AimGesture(float targetDegrees, platform::Vector3 start, float frameSeconds)
    : target_(targetDegrees), finger_(start), frameSeconds_(frameSeconds) {}

bool AimGesture::BeforeFrame(GameScene& game) {
    switch (step_) {
        case Step::Press:
            game.touches().Down(finger_.x, finger_.y);
            step_ = Step::Drag;
            return true;
        case Step::Drag:
            if (const std::optional<float> x = NextDragX(game)) {
                finger_.x = *x;
                game.touches().Move(finger_.x, finger_.y);
                return true;
            }
            // The lift is queued in the same call that finds the drag over, so the angle NextDragX
            // has just stored is the one the finger lifts at.
            step_ = Step::Lift;
            [[fallthrough]];
        case Step::Lift:
            game.touches().Up();
            step_ = Step::Done;
            return true;
        case Step::Done:
            break;
    }
    return false;
}

// Reads the angle the last move produced and plans the next one from what remains, so errors do
// not add up. No value means lift now, whether the target was reached or the drag was given up.
std::optional<float> AimGesture::NextDragX(GameScene& game) {
    if (game.pivot == nullptr || game.control == nullptr) {
        return std::nullopt;
    }
    const float angle = game.pivot->eulerAngles().z;
    reached_ = angle;
    const float remaining = target_ - angle;
    if (std::fabs(remaining) <= kToleranceDegrees) {
        return std::nullopt;
    }
    // A drag the cannon does not follow (held at a limit, or aiming switched off meanwhile)
    // is given up rather than pushed for ever.
    stillFrames_ = lastAngle_ && std::fabs(angle - *lastAngle_) < 1e-6f ? stillFrames_ + 1 : 0;
    lastAngle_ = angle;
    // Three unchanged readings in a row, that is four equal angles, end the drag; any turn resets
    // that count. The frame limit also stops a pivot that keeps moving without ever settling on
    // the target.
    if (stillFrames_ >= 3 || ++dragFrames_ > kMaxDragFrames) {
        return std::nullopt;
    }
    const float degreesPerPixel =
        game.control->phoneSpeed * frameSeconds_ * game.scene().time().timeScale();
    // Written as a negation so that NaN is caught along with zero and negative values; a time
    // scale of 0 would otherwise lead to a division by zero.
    if (!(degreesPerPixel > 0.0f) || !std::isfinite(degreesPerPixel)) {
        return std::nullopt;
    }
    // With 30 degrees left at 0.02 degrees per pixel, 1500 pixels are wanted and 1080 allowed.
    // That turns 21.6 degrees, and the next frame asks for the remaining 8.4 with 420 pixels. The
    // subtraction below moves the finger left for a positive turn.
    const float pixels =
        std::clamp(remaining / degreesPerPixel, -kMaxPixelsPerFrame, kMaxPixelsPerFrame);
    return finger_.x - pixels;
}

}  // namespace skyvolley
