/*
 * Loads a clip for each SoundSource and each distinct shot name, and puts each into the
 * AudioManager as a new AudioSource. With no open mixer it returns before touching a source. A
 * clip that fails to load is still installed, as a null clip, so one missing file does not stop
 * the rest.
 */
#include "app/SoundBank.h"

#include <memory>
#include <set>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "sound/AudioManager.h"
#include "sound/SoundSources.h"

namespace skyvolley {
namespace {

using platform::AudioClip;
using platform::AudioMixer;
using platform::AudioSource;

std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& folder, std::string_view name,
                                    AudioClip::Kind kind) {
    std::string error;
    std::shared_ptr<AudioClip> clip =
        AudioClip::Load(folder / (std::string(name) + ".ogg"), kind, error);
    if (clip == nullptr) {
        platform::Log::Line("Audio: " + std::string(name) + " stays silent (" + error + ")");
    }
    return clip;
}

}  // namespace

int SoundBank::Load(AudioManager& audio, const std::vector<std::string>& shotNames,
                    const std::filesystem::path& folder) {
    if (!AudioMixer::IsOpen()) {
        return 0;
    }
    int loaded = 0;
    // The cast relies on the enum values running from 0 to kSoundSourceCount - 1 without gaps.
    for (std::size_t index = 0; index < kSoundSourceCount; ++index) {
        const auto source = static_cast<SoundSource>(index);
        const bool music = source == SoundSource::backgroundMusic;
        std::shared_ptr<AudioClip> clip =
            LoadClip(folder, SoundSourceName(source),
                     music ? AudioClip::Kind::Stream : AudioClip::Kind::Sample);
        // Counted before the move below, which leaves clip null.
        loaded += clip != nullptr ? 1 : 0;
        AudioSource& target = audio.Source(source);
        // The assignment below replaces the whole source, so its volume is saved first and set
        // again afterwards; otherwise a volume set before loading would be lost.
        const float volume = target.volume();
        target = AudioSource(std::move(clip), IsVoice(source) ? AudioMixer::Group::Voice
                                                              : AudioMixer::Group::Effect);
        target.SetVolume(volume);
    }
    // Cannons may share a shot; each clip is loaded once.
    for (const std::string& name : std::set<std::string>(shotNames.begin(), shotNames.end())) {
        std::shared_ptr<AudioClip> clip = LoadClip(folder, name, AudioClip::Kind::Sample);
        loaded += clip != nullptr ? 1 : 0;
        audio.SetShotSource(name, AudioSource(std::move(clip), AudioMixer::Group::Effect));
    }
    return loaded;
}

}  // namespace skyvolley
