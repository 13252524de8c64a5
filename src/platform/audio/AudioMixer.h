#pragma once

#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

// The game's one audio output, on SDL_mixer: samples on mixing channels, and one music stream of
// its own. The channels are split in two groups: a few reserved for voices, so that a burst of
// effects (a whole volley of shots and hits) never cuts a spoken line off, and the rest for the
// effects, where the oldest sound makes way when every channel is busy.
//
// While no device is open every call does nothing, so the game plays on in silence. All calls
// are made on the main thread.
class AudioMixer {
  public:
    AudioMixer() = delete;

    enum class Group { Effect, Voice };

    static constexpr int kVoiceChannels = 4;
    static constexpr int kEffectChannels = 28;
    static constexpr int kRate = 44100;
    // About 23 ms of latency: short enough for a hit to land with the ball.
    static constexpr int kBufferFrames = 1024;

    struct Format {
        int rate = 0;
        int channels = 0;
        int bytesPerFrame = 0;
    };

    // Opens the default device of SDL's audio driver (headless runs choose the dummy driver,
    // which mixes without a sound card). Starts SDL's audio subsystem if nobody has. False, with
    // the reason in `error`, when no device can be opened.
    static bool Open(std::string& error);
    static void Close();
    static bool IsOpen();
    static Format DeviceFormat();

    // Starts the sample on a free channel of the group, or on the group's oldest when none is
    // free. Returns the channel, or -1 when nothing was started (closed, suspended, failed).
    static int Play(Mix_Chunk* sample, Group group);

    // Starts the stream looping for ever, or resumes it where it was paused.
    static void PlayMusic(Mix_Music* stream);
    static void PauseMusic();
    // The music is playing as far as the game is concerned (it is silent while suspended).
    static bool MusicPlaying();
    static void SetMusicVolume(float volume);
    // A stream that is about to be freed is no longer the music.
    static void Forget(Mix_Music* stream);

    // Suspended, every channel and the music are paused and nothing new starts; the music comes
    // back when the suspension ends if the game still wants it. For a window in the background.
    static void SetSuspended(bool suspended);
    static bool IsSuspended();

    // SDL_mixer's volume (0 to 128) for a volume of 0 to 1; values outside are clamped.
    static int MixVolume(float volume);
};

}  // namespace platform
