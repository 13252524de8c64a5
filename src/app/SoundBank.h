#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace skyvolley {

class AudioManager;

// Gives the sound component the clip of each of its sources and of each cannon's shot, from the
// game's sound folder ("coinSound" plays coinSound.ogg, the music is streamed). Nothing is loaded
// while no audio device is open: the sources then stay silent. A clip that does not load is
// logged, once, and its source stays silent; the game plays on.
class SoundBank {
  public:
    // Returns how many clips were loaded.
    static int Load(AudioManager& audio, const std::vector<std::string>& shotNames,
                    const std::filesystem::path& folder);
};

}  // namespace skyvolley
