/*
 * Converts window coordinates to reference coordinates and turns queued finger events into one
 * list of touches per frame. HandleSdlEvent gives each SDL finger or the mouse a small id, maps
 * its position and queues the event; scripted calls enter the same queue. AdvanceFrame then
 * retires finished touches, applies the queued events in order and publishes the result to the
 * Input attached to the scene. An event is held back for a later frame once its finger has begun
 * or ended a touch in the current one, so the queue can outlive a frame.
 */
#include "platform/TouchFeed.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

// ---------------------------------------------------------------------------------------------
// ScreenMapping

ScreenMapping ScreenMapping::Letterboxed(float windowWidth, float windowHeight) {
    ScreenMapping mapping;
    mapping.windowWidth = windowWidth;
    mapping.windowHeight = windowHeight;
    // The smaller ratio is the one at which both sides fit. A 540 x 1200 window gives min(0.5,
    // 0.625) = 0.5, so the viewport is 540 x 960 with viewportY = (1200 - 960) / 2 = 120.
    const float scale = std::min(windowWidth / kReferenceWidth, windowHeight / kReferenceHeight);
    mapping.viewportWidth = kReferenceWidth * scale;
    mapping.viewportHeight = kReferenceHeight * scale;
    mapping.viewportX = (windowWidth - mapping.viewportWidth) * 0.5f;
    mapping.viewportY = (windowHeight - mapping.viewportHeight) * 0.5f;
    return mapping;
}

bool ScreenMapping::valid() const {
    // Infinity would pass the comparisons with 0 below, hence the separate finite test. The
    // offsets need only be finite, as 0 is normal for them.
    const float values[] = {windowWidth, windowHeight,  viewportX,
                            viewportY,   viewportWidth, viewportHeight};
    for (float value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return windowWidth > 0.0f && windowHeight > 0.0f && viewportWidth > 0.0f &&
           viewportHeight > 0.0f;
}

Vector3 ScreenMapping::WindowToReference(float x, float y) const {
    // Removes the bar, then scales up. With a 540 x 960 viewport at y 120, the window point (270,
    // 600) becomes (540, 960), and y = 60, inside the top bar, becomes -120.
    return {(x - viewportX) * (kReferenceWidth / viewportWidth),
            (y - viewportY) * (kReferenceHeight / viewportHeight), 0.0f};
}

Vector3 ScreenMapping::NormalizedToReference(float x, float y) const {
    // The fractions cover the whole window, bars included, so they become window coordinates
    // before the viewport is considered.
    return WindowToReference(x * windowWidth, y * windowHeight);
}

// ---------------------------------------------------------------------------------------------
// TouchFeed

TouchFeed::TouchFeed(Scene& scene) : scene_(scene) {
    Input::Attach(scene, input_);
    scene.AddSystem(*this);
}

TouchFeed::~TouchFeed() {
    // Both registrations refer to this object, so they are taken back before its members go.
    scene_.RemoveSystem(*this);
    Input::Detach(input_);
}

void TouchFeed::Queue(const RawTouchEvent& event) {
    // Moves waiting behind each other would only ever be seen as the last one.
    if (event.kind == RawTouchKind::Move && !queue_.empty() &&
        queue_.back().kind == RawTouchKind::Move && queue_.back().fingerId == event.fingerId) {
        // Only the last entry is compared, so order is kept: a move never jumps over a down, an up
        // or another finger's event. Down, Move A, Move B becomes Down, Move B, while moves of two
        // fingers that alternate all stay.
        queue_.back() = event;
        return;
    }
    queue_.push_back(event);
}

void TouchFeed::Down(float x, float y) {
    Queue({RawTouchKind::Down, 0, Vector3{x, y, 0.0f}});
}

void TouchFeed::Move(float x, float y) {
    Queue({RawTouchKind::Move, 0, Vector3{x, y, 0.0f}});
}

void TouchFeed::Up() {
    Queue({RawTouchKind::Up, 0, std::nullopt});
}

void TouchFeed::Cancel() {
    Queue({RawTouchKind::Cancel, 0, std::nullopt});
}

void TouchFeed::OnInput(Scene& /*scene*/) {
    AdvanceFrame();
}

void TouchFeed::AdvanceFrame() {
    // These touches were published as finished in the previous frame. They must go before the loop
    // below, which would otherwise turn them back into Stationary ones.
    std::erase_if(tracked_, [](const Tracked& tracked) {
        return tracked.touch.phase == TouchPhase::Ended ||
               tracked.touch.phase == TouchPhase::Cancelled;
    });
    // Stationary is only the starting assumption; Publish changes it to Moved if the position ends
    // up away from frameStart.
    for (Tracked& tracked : tracked_) {
        tracked.frameStart = tracked.touch.position;
        tracked.touch.phase = TouchPhase::Stationary;
    }

    // Events of a finger that already changed phase this frame wait, in order, for the next.
    waiting_.clear();
    // Held-back events are packed to the front of the same vector; kept never passes i, so no
    // unread event is overwritten. For a new finger, Down, Move, Up applies the Down and keeps
    // Move and Up. The next frame applies both, and the touch is Ended with the move included.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        const RawTouchEvent event = queue_[i];
        const bool waits =
            std::find(waiting_.begin(), waiting_.end(), event.fingerId) != waiting_.end();
        if (waits) {
            queue_[kept++] = event;
        } else {
            Apply(event);
        }
    }
    queue_.resize(kept);
    Publish();
}

// The pointer is into tracked_, so it holds only until a touch is added or removed.
TouchFeed::Tracked* TouchFeed::Find(int fingerId) {
    for (Tracked& tracked : tracked_) {
        if (tracked.touch.fingerId == fingerId) {
            return &tracked;
        }
    }
    return nullptr;
}

void TouchFeed::Apply(const RawTouchEvent& event) {
    Tracked* tracked = Find(event.fingerId);
    switch (event.kind) {
        case RawTouchKind::Down: {
            if (tracked != nullptr) {
                // Returning before waiting_ is touched lets this finger's later events still apply
                // in this frame.
                return;  // already down: a repeated report
            }
            const Vector3 at = event.position.value_or(Vector3{});
            Tracked& added = tracked_.emplace_back();
            added.touch = {event.fingerId, TouchPhase::Began, at, Vector3{}};
            added.frameStart = at;
            // From here on this finger's events stay queued, which gives Began a frame of its own.
            waiting_.push_back(event.fingerId);
            return;
        }
        case RawTouchKind::Move:
            // The phase is left alone and the finger doesn't wait, so several moves can apply in
            // one frame. A move of a finger that isn't down is dropped.
            if (tracked != nullptr && event.position) {
                tracked->touch.position = *event.position;
            }
            return;
        case RawTouchKind::Up:
        case RawTouchKind::Cancel:
            if (tracked == nullptr) {
                return;  // a finger we never saw go down
            }
            // A last position reported with the lift still counts, and shows up as the delta of
            // the ending touch.
            if (event.position) {
                tracked->touch.position = *event.position;
            }
            tracked->touch.phase =
                event.kind == RawTouchKind::Up ? TouchPhase::Ended : TouchPhase::Cancelled;
            // A new Down of the same id must wait until the ended touch has been published and
            // removed; applied now, it would be taken for a repeated report.
            waiting_.push_back(event.fingerId);
            return;
    }
}

void TouchFeed::Publish() {
    input_.touches_.clear();
    for (Tracked& tracked : tracked_) {
        Touch& touch = tracked.touch;
        // The delta spans the whole frame, not the last event: a touch going from x 100 to 130 and
        // back to 120 reports 20. A Began touch keeps the zero delta it was created with.
        if (touch.phase != TouchPhase::Began) {
            touch.deltaPosition = touch.position - tracked.frameStart;
        }
        // Ended and Cancelled stay as they are even with a delta. A finger that moved and came
        // back to its exact start stays Stationary.
        if (touch.phase == TouchPhase::Stationary && touch.deltaPosition != Vector3{}) {
            touch.phase = TouchPhase::Moved;
        }
        input_.touches_.push_back(touch);
    }
}

// ---------------------------------------------------------------------------------------------
// SDL

const TouchFeed::SdlFinger* TouchFeed::FindSdlFinger(std::int64_t touchId,
                                                     std::int64_t fingerId) const {
    // Device and finger are matched together, so equal finger ids on two touch devices remain two
    // fingers.
    for (const SdlFinger& finger : sdlFingers_) {
        if (finger.touchId == touchId && finger.fingerId == fingerId) {
            return &finger;
        }
    }
    return nullptr;
}

bool TouchFeed::FingerIdTaken(int id) const {
    return (id == 0 && mouseDown_) ||
           std::any_of(sdlFingers_.begin(), sdlFingers_.end(),
                       [id](const SdlFinger& finger) { return finger.id == id; });
}

// The smallest id not held by another finger, the mouse counting as finger 0.
int TouchFeed::TakeFingerId(std::int64_t touchId, std::int64_t fingerId) {
    // With ids 0 and 2 held, the new finger gets 1; with only the mouse button down, it also gets
    // 1. An id is free again once its finger lifts, and waiting_ keeps the old touch and the new
    // one apart.
    int id = 0;
    while (FingerIdTaken(id)) {
        ++id;
    }
    sdlFingers_.push_back({touchId, fingerId, id});
    return id;
}

// Clearing the held state along with queuing the cancels means that a later motion or release from
// the same press is ignored, until a new press begins.
void TouchFeed::CancelEverything() {
    if (mouseDown_) {
        mouseDown_ = false;
        Queue({RawTouchKind::Cancel, 0, std::nullopt});
    }
    for (const SdlFinger& finger : sdlFingers_) {
        Queue({RawTouchKind::Cancel, finger.id, std::nullopt});
    }
    sdlFingers_.clear();
}

bool TouchFeed::HandleSdlEvent(const SDL_Event& event, const ScreenMapping& mapping) {
    // Handled ahead of the mapping check, because cancelling needs no coordinates and has to work
    // even while the window has no usable size.
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) {
            return false;
        }
        CancelEverything();
        return true;
    }
    // The conversions divide by the viewport's size, so nothing with a position goes further
    // without a valid mapping.
    if (!mapping.valid()) {
        return false;
    }
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // While a real finger holds id 0 the mouse waits its turn.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                FingerIdTaken(0)) {
                return false;
            }
            // Besides letting the motion and release through, this reserves id 0, so a finger that
            // lands during the drag gets another id.
            mouseDown_ = true;
            Queue({RawTouchKind::Down, 0,
                   mapping.WindowToReference(static_cast<float>(event.button.x),
                                             static_cast<float>(event.button.y))});
            return true;
        case SDL_MOUSEMOTION:
            // Motion with no press taken is mere hovering and makes no touch.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) {
                return false;
            }
            Queue({RawTouchKind::Move, 0,
                   mapping.WindowToReference(static_cast<float>(event.motion.x),
                                             static_cast<float>(event.motion.y))});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_) {
                return false;
            }
            mouseDown_ = false;
            Queue({RawTouchKind::Up, 0,
                   mapping.WindowToReference(static_cast<float>(event.button.x),
                                             static_cast<float>(event.button.y))});
            return true;
        case SDL_FINGERDOWN: {
            const SDL_TouchFingerEvent& finger = event.tfinger;
            // A second down of a held finger would otherwise take another id, and the lift would
            // release both entries after ending only one touch.
            if (FindSdlFinger(finger.touchId, finger.fingerId) != nullptr) {
                return false;
            }
            const int id = TakeFingerId(finger.touchId, finger.fingerId);
            Queue({RawTouchKind::Down, id, mapping.NormalizedToReference(finger.x, finger.y)});
            return true;
        }
        case SDL_FINGERMOTION: {
            const SDL_TouchFingerEvent& finger = event.tfinger;
            const SdlFinger* known = FindSdlFinger(finger.touchId, finger.fingerId);
            // Unknown here means that its down was not taken or that a loss of focus has already
            // cancelled it.
            if (known == nullptr) {
                return false;
            }
            Queue(
                {RawTouchKind::Move, known->id, mapping.NormalizedToReference(finger.x, finger.y)});
            return true;
        }
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& finger = event.tfinger;
            const SdlFinger* known = FindSdlFinger(finger.touchId, finger.fingerId);
            if (known == nullptr) {
                return false;
            }
            // Queued before the erase, since known points into sdlFingers_ and its id is needed
            // for the event.
            Queue({RawTouchKind::Up, known->id, mapping.NormalizedToReference(finger.x, finger.y)});
            std::erase_if(sdlFingers_, [&finger](const SdlFinger& entry) {
                return entry.touchId == finger.touchId && entry.fingerId == finger.fingerId;
            });
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
