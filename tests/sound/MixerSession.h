#pragma once

// The game's mixer, really running, on SDL's dummy audio driver (no sound card is touched), for
// as long as the session lives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioMixer.h"

namespace test_support {

class MixerSession {
  public:
    MixerSession() {
        EXPECT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
        std::string error;
        EXPECT_TRUE(platform::AudioMixer::Open(error)) << error;
    }
    ~MixerSession() { platform::AudioMixer::Close(); }
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;
};

}  // namespace test_support
