/*
 * Loads a sound file into the one SDL_mixer object its kind calls for and frees it again with the
 * clip. Load refuses to start without an open mixer, then fills either the sample or the stream
 * and leaves the other null. The destructor and seconds() go by which of the two is set.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioMixer.h"

namespace platform {

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, Kind kind,
                                           std::string& error) {
    if (!AudioMixer::IsOpen()) {
        error = "no audio device is open";
        return nullptr;
    }
    if (kind == Kind::Sample) {
        SDL_RWops* reader = SDL_RWFromFile(file.c_str(), "rb");
        if (reader == nullptr) {
            error = file.string() + ": " + SDL_GetError();
            return nullptr;
        }
        // The reader is closed here rather than by the mixer, which leaves it open when the
        // file turns out not to be a clip.
        Mix_Chunk* sample = Mix_LoadWAV_RW(reader, 0);
        // Copied before the close below, which may set an error of its own over this one.
        const std::string reason = sample == nullptr ? Mix_GetError() : "";
        if (SDL_RWclose(reader) != 0 && sample != nullptr) {
            Mix_FreeChunk(sample);
            error = file.string() + ": " + SDL_GetError();
            return nullptr;
        }
        if (sample == nullptr) {
            error = file.string() + ": " + reason;
            return nullptr;
        }
        return std::shared_ptr<AudioClip>(new AudioClip(kind, sample, nullptr));
    }
    Mix_Music* stream = Mix_LoadMUS(file.c_str());
    if (stream == nullptr) {
        error = file.string() + ": " + Mix_GetError();
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(kind, nullptr, stream));
}

AudioClip::~AudioClip() {
    if (sample_ != nullptr) {
        Mix_FreeChunk(sample_);  // halts the channels that still play it
    }
    if (stream_ != nullptr) {
        // The mixer must let go first: it halts the stream if it is the current music and drops
        // its pointer, which would otherwise outlive the stream.
        AudioMixer::Forget(stream_);
        Mix_FreeMusic(stream_);
    }
}

double AudioClip::seconds() const {
    const AudioMixer::Format format = AudioMixer::DeviceFormat();
    if (sample_ == nullptr || format.bytesPerFrame == 0 || format.rate == 0) {
        return 0.0;
    }
    // Bytes to frames to seconds: 176400 bytes at 4 bytes per frame and 44100 frames per second
    // last 1 second.
    return static_cast<double>(sample_->alen) / format.bytesPerFrame / format.rate;
}

}  // namespace platform
