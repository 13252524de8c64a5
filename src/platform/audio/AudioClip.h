#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

// One decoded sound, owned: a sample held whole in memory for effects and voices, or a stream
// decoded while it plays for the music. Loading needs the open mixer (AudioMixer::Open), since a
// sample is converted to the device's format once, at load time.
class AudioClip {
  public:
    enum class Kind { Sample, Stream };

    // The clip in `file`, or nullptr with the reason in `error`.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, Kind kind,
                                           std::string& error);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    Kind kind() const { return kind_; }
    Mix_Chunk* sample() const { return sample_; }
    Mix_Music* stream() const { return stream_; }
    // Length of a sample in seconds at the device's rate; 0 for a stream.
    double seconds() const;

  private:
    AudioClip(Kind kind, Mix_Chunk* sample, Mix_Music* stream)
        : kind_(kind), sample_(sample), stream_(stream) {}

    Kind kind_;
    Mix_Chunk* sample_ = nullptr;
    Mix_Music* stream_ = nullptr;
};

}  // namespace platform
