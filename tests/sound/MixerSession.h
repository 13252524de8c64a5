#pragma once

// The game's mixer, really running, on SDL's dummy audio driver (no sound card is touched), for
// as long as the session lives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "WebSkips.h"
#include "platform/audio/AudioMixer.h"

// Under node (the web build's tests) SDL has no sound device the mixer could run on: its dummy
// device needs a thread. Tests that need the mixer skip themselves there with this.
#define SKIP_WITHOUT_MIXER() \
    SKIP_IN_WEB_BUILD("SDL's dummy sound device needs a thread, which the web build has not")

namespace test_support {

class MixerSession {
  public:
    MixerSession() {
#ifndef __EMSCRIPTEN__
        EXPECT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
        std::string error;
        EXPECT_TRUE(platform::AudioMixer::Open(error)) << error;
#endif
    }
    ~MixerSession() {
        platform::AudioMixer::Close();
    }
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;
};

}  // namespace test_support
