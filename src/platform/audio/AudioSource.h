#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace platform {

// A scene's audio source: a clip with the volume and pitch it plays at. A sample starts anew on
// every Play, so quick repeats overlap instead of cutting each other off; a stream is the music
// and resumes where it was paused. A source without a clip (no device, or a clip that did not
// load) plays nothing and keeps its settings all the same.
class AudioSource {
  public:
    AudioSource() = default;
    AudioSource(std::shared_ptr<const AudioClip> clip, AudioMixer::Group group)
        : clip_(std::move(clip)), group_(group) {}

    bool hasClip() const { return clip_ != nullptr; }
    const AudioClip* clip() const { return clip_.get(); }

    float volume() const { return volume_; }
    // 0 to 1, clamped. Applies at once, also to a sound that is playing.
    void SetVolume(float volume);

    // SDL_mixer plays every sample at its own rate, so only a pitch of 1 is heard; the setting
    // is kept for the scene that sets it.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; }

    void Play();
    void Pause();
    // The clip is sounding from this source now (a sample on its last channel, or the music).
    bool isPlaying() const;

  private:
    void ApplyVolume() const;

    std::shared_ptr<const AudioClip> clip_;
    AudioMixer::Group group_ = AudioMixer::Group::Effect;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    int channel_ = -1;
};

}  // namespace platform
