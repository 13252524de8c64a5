#include "flow/AnimationManager.h"

#include "platform/Scene.h"
#include "platform/Tween.h"

namespace skyvolley {

void AnimationManager::TutSwipeAnim() {
    platform::TweenManager& tweens = scene().tweens();
    platform::GameObject& overlay = *tutSwipe;
    platform::GameObject& finger = *tutSwipeFinger;
    overlay.SetActive(true);

    // The overlay grows, holds while the finger shows the drag, and shrinks away.
    platform::Tween grow = tweens.CreateSequence(overlay);
    grow.Append(tweens.Scale(overlay, 0.0f, 0.0f))
        .Append(tweens.Scale(overlay, 1.0f, 1.0f))
        .AppendInterval(2.75f)
        .Append(tweens.Scale(overlay, 0.0f, 1.0f))
        .AppendCallback([overlayRef = platform::ObjectRef(overlay)] {
            if (platform::GameObject* shown = overlayRef.Get()) {
                shown->SetActive(false);
            }
        });

    // The finger sweeps left and right once the overlay has grown, and comes to rest in the
    // middle just as the hold ends.
    platform::Tween swipe = tweens.CreateSequence(finger);
    swipe.AppendInterval(1.0f)
        .Append(tweens.LocalMoveX(finger, 60.0f, 0.75f))
        .Append(tweens.LocalMoveX(finger, -60.0f, 0.75f))
        .Append(tweens.LocalMoveX(finger, 60.0f, 0.75f))
        .Append(tweens.LocalMoveX(finger, 0.0f, 0.5f));
}

}  // namespace skyvolley
