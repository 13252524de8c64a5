#pragma once

#include <vector>

#include "platform/Vector3.h"

namespace platform {

class Scene;

enum class TouchPhase {
    Began,       // the finger went down in this frame
    Moved,       // it moved since the previous frame
    Stationary,  // it is down and did not move
    Ended,       // it lifted in this frame; the touch is gone the frame after
    Cancelled,   // the system took it over in this frame; gone the frame after
};

// A finger on the screen, as it is in the current frame. Positions are in the 1080 x 1920
// reference space of the layout (origin at the top left, y downwards); z is always 0.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector3 position;
    Vector3 deltaPosition;  // since the previous frame; zero in the frame it began
};

// The touches of the current frame, oldest first: the first finger down is index 0 while it
// stays down. The mouse counts as finger 0. Filled by the scene's TouchFeed.
class Input {
  public:
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const;  // std::out_of_range past touchCount()
    const std::vector<Touch>& touches() const { return touches_; }

    // The input of the scene's touch feed, or one that never has touches if it has none.
    static const Input& Of(const Scene& scene);

  private:
    friend class TouchFeed;
    static void Attach(const Scene& scene, const Input& input);
    static void Detach(const Input& input);

    std::vector<Touch> touches_;
};

}  // namespace platform
