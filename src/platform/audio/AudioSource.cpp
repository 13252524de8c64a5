/*
 * Plays a clip by its kind: a stream becomes the mixer's music, a sample goes to a channel of the
 * source's group. The source remembers only the channel of its latest sample, so Pause and
 * isPlaying speak for that one and not for earlier repeats still sounding.
 */
#include "platform/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>

namespace platform {

void AudioSource::SetVolume(float volume) {
    // NaN fails the comparison and ends as 0, like any negative volume.
    volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    ApplyVolume();
}

void AudioSource::ApplyVolume() const {
    if (clip_ == nullptr || !AudioMixer::IsOpen()) {
        return;
    }
    if (clip_->kind() == AudioClip::Kind::Stream) {
        AudioMixer::SetMusicVolume(volume_);
    } else {
        // The volume of the sample itself, which the mixer reads as it mixes, so a change is
        // heard at once.
        Mix_VolumeChunk(clip_->sample(), AudioMixer::MixVolume(volume_));
    }
}

void AudioSource::Play() {
    if (clip_ == nullptr) {
        return;
    }
    // The volume sits on the shared sample or the music, where another source may have changed it
    // since, so it is set again before each start.
    ApplyVolume();
    if (clip_->kind() == AudioClip::Kind::Stream) {
        AudioMixer::PlayMusic(clip_->stream());
    } else {
        channel_ = AudioMixer::Play(clip_->sample(), group_);
    }
}

void AudioSource::Pause() {
    if (clip_ == nullptr) {
        return;
    }
    if (clip_->kind() == AudioClip::Kind::Stream) {
        AudioMixer::PauseMusic();
    } else if (isPlaying()) {
        Mix_Pause(channel_);
    }
}

bool AudioSource::isPlaying() const {
    if (clip_ == nullptr || !AudioMixer::IsOpen()) {
        return false;
    }
    if (clip_->kind() == AudioClip::Kind::Stream) {
        return AudioMixer::MusicPlaying();
    }
    // The channel may have passed to another sound since, so it must also still hold this clip's
    // sample.
    return channel_ >= 0 && Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == clip_->sample();
}

}  // namespace platform
