/*
 * Runs the audio device from a single MixerState, reached through State(). Open builds it up in
 * steps: SDL's audio subsystem, the Ogg decoder, the device, its format, the channels. Close
 * undoes them and also cleans up after an Open that failed halfway. Samples go through Play, which
 * takes its channel from ChannelFor. The music calls note which stream is wanted and whether it
 * should sound, and ApplyMusic squares that with the suspension by starting, pausing or resuming.
 */
#include "platform/audio/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/Log.h"

namespace platform {
namespace {

constexpr int kFirstVoiceChannel = 0;
constexpr int kFirstEffectChannel = AudioMixer::kVoiceChannels;
constexpr int kChannelCount = AudioMixer::kVoiceChannels + AudioMixer::kEffectChannels;

// Wish and fact are kept apart for the music: musicWanted is what the game asked for, musicStarted
// whether the current stream has been handed to SDL_mixer and so can be paused and resumed. A wish
// made while suspended thus survives until the window is back.
struct MixerState {
    bool open = false;
    bool startedSdlAudio = false;
    bool suspended = false;
    bool reportedPlayFailure = false;
    AudioMixer::Format format;
    Mix_Music* music = nullptr;
    bool musicWanted = false;
    bool musicStarted = false;
    // When each channel last started a sound, counted in sounds, not milliseconds: SDL_mixer's
    // own "oldest" goes by the millisecond, and a volley starts many sounds in one.
    std::array<std::uint64_t, kChannelCount> startedAt{};
    std::uint64_t soundsStarted = 0;
};

MixerState& State() {
    static MixerState state;
    return state;
}

// Brings the stream to what the game wants, unless the window is in the background.
void ApplyMusic() {
    MixerState& state = State();
    if (!state.open || state.music == nullptr) {
        return;
    }
    if (!state.musicWanted || state.suspended) {
        // A stream that was never started has nothing to pause; it gets its first start once it is
        // wanted and not suspended.
        if (state.musicStarted) {
            Mix_PauseMusic();
        }
        return;
    }
    if (state.musicStarted) {
        Mix_ResumeMusic();
        return;
    }
    // The -1 loops without end. On failure musicStarted stays false, so the next call tries a
    // fresh start rather than a resume.
    if (Mix_PlayMusic(state.music, -1) != 0) {
        Log::Line(std::string("Audio: the music does not start (") + Mix_GetError() + ")");
        return;
    }
    state.musicStarted = true;
}

// A free channel of the group, or the one whose sound started first.
int ChannelFor(AudioMixer::Group group) {
    const MixerState& state = State();
    const int first = group == AudioMixer::Group::Voice ? kFirstVoiceChannel : kFirstEffectChannel;
    const int end = group == AudioMixer::Group::Voice ? kFirstEffectChannel : kChannelCount;
    int oldest = first;
    for (int channel = first; channel < end; ++channel) {
        // A paused channel still counts as playing here, so its sound is not taken for a free
        // place.
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
        // With four busy voice channels stamped 9, 6, 8 and 7, the second is chosen, as 6 is the
        // earliest start.
        if (state.startedAt[static_cast<std::size_t>(channel)] <
            state.startedAt[static_cast<std::size_t>(oldest)]) {
            oldest = channel;
        }
    }
    return oldest;
}

bool Fail(std::string& error, const std::string& what) {
    error = what + ": " + Mix_GetError();
    return false;
}

// The first kVoiceChannels channels are the voices', the rest the effects' (ChannelFor).
bool SetUpChannels(std::string& error) {
    // SDL_mixer returns the number of channels it really has, so anything but the full 32 would
    // leave ChannelFor picking channels that do not exist.
    if (Mix_AllocateChannels(kChannelCount) != kChannelCount) {
        return Fail(error, "cannot allocate the mixing channels");
    }
    return true;
}

}  // namespace

bool AudioMixer::Open(std::string& error) {
    MixerState& state = State();
    if (state.open) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio driver: ") + SDL_GetError();
            return false;
        }
        // Remembered so that Close shuts the subsystem down only if it was started here, and not
        // under another user of it.
        state.startedSdlAudio = true;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Fail(error, "no Ogg Vorbis decoder");
        Close();
        return false;
    }
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        Fail(error, "no audio device");
        Close();
        return false;
    }
    // Set before the remaining steps, because Close shuts the device only when this is true; a
    // failure further down would otherwise leave it open.
    state.open = true;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        Fail(error, "cannot read the device's format");
        Close();
        return false;
    }
    // The device may differ from what was asked for, so its real format is kept. Stereo at 16 bits
    // gives 2 * 16 / 8 = 4 bytes per frame.
    state.format = {rate, channels, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8)};
    if (!SetUpChannels(error)) {
        Close();
        return false;
    }
    return true;
}

void AudioMixer::Close() {
    MixerState& state = State();
    if (state.open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
    }
    Mix_Quit();
    if (state.startedSdlAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Forgets the music, the suspension and the channel stamps, so the next Open starts afresh.
    // Clearing startedSdlAudio also keeps a second Close from quitting the subsystem twice.
    state = MixerState{};
}

bool AudioMixer::IsOpen() {
    return State().open;
}

AudioMixer::Format AudioMixer::DeviceFormat() {
    return State().format;
}

int AudioMixer::Play(Mix_Chunk* sample, Group group) {
    MixerState& state = State();
    if (!state.open || state.suspended || sample == nullptr) {
        return -1;
    }
    const int playing = Mix_PlayChannel(ChannelFor(group), sample, 0);
    if (playing < 0 && !state.reportedPlayFailure) {
        // Once is enough: a device that fails here fails for every sound.
        Log::Line(std::string("Audio: a sound does not play (") + Mix_GetError() + ")");
        state.reportedPlayFailure = true;
    }
    if (playing >= 0) {
        // Counting up before storing gives the first sound 1, so 0 is left for channels that have
        // not played yet.
        state.startedAt[static_cast<std::size_t>(playing)] = ++state.soundsStarted;
    }
    return playing;
}

void AudioMixer::PlayMusic(Mix_Music* stream) {
    MixerState& state = State();
    if (!state.open || stream == nullptr) {
        return;
    }
    // A new stream must clear musicStarted, or ApplyMusic would resume the old one's playback
    // instead of starting this one. The same stream skips this and carries on where it was paused.
    if (stream != state.music) {
        if (state.musicStarted) {
            Mix_HaltMusic();
        }
        state.music = stream;
        state.musicStarted = false;
    }
    state.musicWanted = true;
    ApplyMusic();
}

void AudioMixer::PauseMusic() {
    State().musicWanted = false;
    ApplyMusic();
}

bool AudioMixer::MusicPlaying() {
    const MixerState& state = State();
    return state.open && state.music != nullptr && state.musicWanted;
}

void AudioMixer::SetMusicVolume(float volume) {
    if (State().open) {
        Mix_VolumeMusic(MixVolume(volume));
    }
}

void AudioMixer::Forget(Mix_Music* stream) {
    MixerState& state = State();
    if (stream != nullptr && stream == state.music) {
        if (state.musicStarted) {
            Mix_HaltMusic();
        }
        state.music = nullptr;
        state.musicStarted = false;
        state.musicWanted = false;
    }
}

void AudioMixer::SetSuspended(bool suspended) {
    MixerState& state = State();
    if (!state.open || state.suspended == suspended) {
        return;
    }
    // Must be set before ApplyMusic, which reads it to choose between pausing and bringing the
    // music back.
    state.suspended = suspended;
    if (suspended) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
    ApplyMusic();
}

bool AudioMixer::IsSuspended() {
    return State().suspended;
}

int AudioMixer::MixVolume(float volume) {
    if (!(volume > 0.0f)) {  // also NaN
        return 0;
    }
    // Rounds to the nearest step: 0.5 gives 64, 0.3 gives 38 (from 38.4), and 1 or more gives 128.
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace platform
