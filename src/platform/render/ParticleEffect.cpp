/*
 * Records when an effect last began and counts plays; a negative start means never played.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/Scene.h"

namespace platform {

void ParticleEffect::Play() {
    startedAt_ = time().time();
    ++playCount_;
}

bool ParticleEffect::isPlaying() const {
    return startedAt_ >= 0.0 && time().time() - startedAt_ < duration;
}

}  // namespace platform
