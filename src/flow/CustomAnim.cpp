#include "flow/CustomAnim.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/render/SpriteRenderer.h"

namespace skyvolley {

namespace {
constexpr float kBlinkStep = 0.33f;
constexpr float kBlinkLow = 0.4f;
constexpr float kBlinkLoopSeconds = 1.0f;
}  // namespace

void CustomAnim::Start() {
    if (scale) {
        StartPulse();
    }
    if (colorFade) {
        StartBlink();
    }
}

void CustomAnim::StartPulse() {
    auto& tweens = scene().tweens();
    platform::GameObject& self = gameObject();
    platform::Tween pulse = tweens.CreateSequence(self);
    pulse.Append(tweens.Scale(self, scaleStartValue, scaleDuration));
    pulse.Append(tweens.Scale(self, scaleEndValue, scaleDuration));
    pulse.Append(tweens.Scale(self, scaleStartValue, scaleDuration));
    pulse.SetLoops(-1);
}

void CustomAnim::StartBlink() {
    auto* sprite = gameObject().GetComponent<platform::SpriteRenderer>();
    if (sprite == nullptr) {
        return;  // nothing to blink; the pulse, if any, runs on its own
    }
    platform::Ref<platform::SpriteRenderer> spriteRef(sprite);
    auto getAlpha = [spriteRef] {
        const auto* target = spriteRef.Get();
        return target != nullptr ? target->color.a : 0.0f;
    };
    auto setAlpha = [spriteRef](float alpha) {
        if (auto* target = spriteRef.Get()) {
            target->color.a = alpha;
        }
    };
    auto& tweens = scene().tweens();
    platform::GameObject& self = gameObject();
    platform::Tween blink = tweens.CreateSequence(self);
    blink.AppendInterval(colorFadeDelay);
    blink.Append(tweens.Fade(self, getAlpha, setAlpha, 1.0f, kBlinkStep));
    blink.Append(tweens.Fade(self, getAlpha, setAlpha, kBlinkLow, kBlinkStep));
    blink.Append(tweens.Fade(self, getAlpha, setAlpha, 1.0f, kBlinkStep));
    // A delay above a second would make this wait negative; it is then left out, so the loop
    // simply runs longer than a second.
    blink.AppendInterval(std::max(0.0f, kBlinkLoopSeconds - colorFadeDelay));
    blink.SetLoops(-1);
}

}  // namespace skyvolley
