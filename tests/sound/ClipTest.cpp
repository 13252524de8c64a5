// Every clip the game plays, decoded through SDL2_mixer the way the game loads it, must be there,
// be heard, leave headroom, last as long as its kind allows and sit at its group's loudness.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "WebSkips.h"
#include "app/DefaultContent.h"
#include "sound/ClipLoudness.h"
#include "sound/SoundSources.h"

namespace skyvolley {
namespace {

enum class ClipKind { Effect, Voice, Music };

// Both ends are allowed: a clip of exactly minSeconds or maxSeconds passes.
struct Bounds {
    double minSeconds;
    double maxSeconds;
};

Bounds BoundsOf(ClipKind kind) {
    switch (kind) {
        case ClipKind::Effect:
            return {0.05, 2.0};
        case ClipKind::Voice:
            return {0.3, 2.5};
        case ClipKind::Music:
            // The upper limit is so large that in practice only the minimum counts for music.
            return {60.0, 1e9};
    }
    // Reached only for a value outside the enum.
    return {};
}

// About 0.89 of full scale, as 10^(-1/20) is 0.891.
constexpr double kPeakCeilingDb = -1.0;
constexpr double kGroupLoudnessSpreadDb = 3.0;

struct DecodedClip {
    std::vector<float> samples;  // interleaved
    int channels = 0;
    int rate = 0;
    // `samples` counts the values of all channels: 88200 values in 2 channels at 44100 Hz last 1
    // s. Channels and rate start at 0 and must be set before this is called.
    double seconds() const { return static_cast<double>(samples.size()) / channels / rate; }
};

// What is wrong with one clip on its own; empty when nothing is.
std::vector<std::string> ClipProblems(const DecodedClip& clip, ClipKind kind) {
    std::vector<std::string> problems;
    const double loudness = test_support::GatedLoudnessDb(clip.samples, clip.channels, clip.rate);
    // The loudness is exactly kSilentDb when no block rises above -60 dBFS, so a clip with a faint
    // hiss counts as silent too.
    if (loudness <= test_support::kSilentDb) {
        problems.push_back("silent");
    }
    const double peak = test_support::PeakDb(clip.samples);
    if (peak > kPeakCeilingDb) {
        problems.push_back("peak " + std::to_string(peak) + " dBFS above -1 dBFS");
    }
    const Bounds bounds = BoundsOf(kind);
    if (clip.seconds() < bounds.minSeconds || clip.seconds() > bounds.maxSeconds) {
        problems.push_back("lasts " + std::to_string(clip.seconds()) + " s");
    }
    return problems;
}

// Names of the clips whose loudness strays more than 3 dB from the group's median.
std::vector<std::string> LoudnessOutliers(const std::map<std::string, double>& loudnessByName) {
    std::vector<double> sorted;
    for (const auto& [name, loudness] : loudnessByName) {
        sorted.push_back(loudness);
    }
    // Without this, the median below would be read from an empty vector.
    if (sorted.empty()) {
        return {};
    }
    std::sort(sorted.begin(), sorted.end());
    // For an even count this takes the upper of the two middle values: of -20.5, -19.9, -17 and
    // -16 it is -17.
    const double median = sorted[sorted.size() / 2];
    std::vector<std::string> outliers;
    for (const auto& [name, loudness] : loudnessByName) {
        if (std::abs(loudness - median) > kGroupLoudnessSpreadDb) {
            outliers.push_back(name + " (" + std::to_string(loudness - median) + " dB)");
        }
    }
    return outliers;
}

// The mixer on SDL's dummy driver, in 32-bit float so that decoded samples are read as they are.
class ClipTest : public ::testing::Test {
  protected:
    // Opens the device once for all tests of the suite, which then share it through the static
    // rate and channel count.
    static void SetUpTestSuite() {
        SKIP_IN_WEB_BUILD("SDL's dummy sound device needs a thread, which the web build has not");
        ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024), 0) << Mix_GetError();
        Uint16 format = 0;
        // The device may open with other values than those asked for, so Decode works with the
        // ones reported here. The format has to match exactly, because Decode reads the raw bytes
        // as floats.
        ASSERT_EQ(Mix_QuerySpec(&rate_, &format, &channels_), 1) << Mix_GetError();
        ASSERT_EQ(format, AUDIO_F32SYS);
    }
    void SetUp() override {
        SKIP_IN_WEB_BUILD("SDL's dummy sound device needs a thread, which the web build has not");
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static std::filesystem::path ClipPath(std::string_view name) {
        return std::filesystem::path(SKYVOLLEY_ASSETS_DIR) / "sounds" /
               (std::string(name) + ".ogg");
    }

    // A clip that cannot be read is recorded as a failure and gives an empty result, so the caller
    // can go on and report every bad clip in one run.
    static std::optional<DecodedClip> Decode(std::string_view name) {
        const std::filesystem::path path = ClipPath(name);
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << name << ": no clip at " << path;
            return std::nullopt;
        }
        // Mix_LoadWAV converts the clip to the format, rate and channels of the open device, so
        // the figures from Mix_QuerySpec describe it.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) {
            ADD_FAILURE() << name << ": " << Mix_GetError();
            return std::nullopt;
        }
        DecodedClip clip;
        clip.channels = channels_;
        clip.rate = rate_;
        const auto* first = reinterpret_cast<const float*>(chunk->abuf);
        // `alen` is in bytes, hence the division. The samples are copied out because the chunk is
        // freed on the next line.
        clip.samples.assign(first, first + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        return clip;
    }

    static inline int rate_ = 0;
    static inline int channels_ = 0;
};

TEST_F(ClipTest, EverySourceAndEveryCannonShotDecodesWithinItsBoundsAndGroupLoudness) {
    // Keyed by name, so a clip used more than once is decoded and judged once.
    std::map<std::string, ClipKind> clips;
    for (std::size_t index = 0; index < kSoundSourceCount; ++index) {
        const auto source = static_cast<SoundSource>(index);
        clips[std::string(SoundSourceName(source))] = source == SoundSource::backgroundMusic
                                                          ? ClipKind::Music
                                                      : IsVoice(source) ? ClipKind::Voice
                                                                        : ClipKind::Effect;
    }
    for (const auto& cannon : test_support::DefaultContent().cannons) {
        clips[cannon.fireSound] = ClipKind::Effect;
    }

    std::map<ClipKind, std::map<std::string, double>> loudnessByKind;
    for (const auto& [name, kind] : clips) {
        const std::optional<DecodedClip> clip = Decode(name);
        // Decode has already reported the failure; leaving the clip out keeps it from shifting its
        // group's median.
        if (!clip) {
            continue;
        }
        for (const std::string& problem : ClipProblems(*clip, kind)) {
            ADD_FAILURE() << name << ": " << problem;
        }
        loudnessByKind[kind][name] =
            test_support::GatedLoudnessDb(clip->samples, clip->channels, clip->rate);
    }
    // Music is left out because its group holds a single clip, which would be its own median.
    for (const ClipKind kind : {ClipKind::Effect, ClipKind::Voice}) {
        EXPECT_EQ(LoudnessOutliers(loudnessByKind[kind]), std::vector<std::string>{});
    }
}

TEST_F(ClipTest, EachCannonHasAShotOfItsOwn) {
    std::set<std::string> shots;
    for (const auto& cannon : test_support::DefaultContent().cannons) {
        // insert returns false in `second` when the name is already in the set, so the message
        // names the shared shot.
        EXPECT_TRUE(shots.insert(cannon.fireSound).second) << cannon.fireSound << " is shared";
    }
    EXPECT_EQ(shots.size(), 16u);
}

// The checks themselves, on clips made here: each fault is named, a good clip passes.
TEST(ClipChecks, NameSilenceClippingLengthAndLoudnessOutliers) {
    // A low rate keeps the clips small: a 20 ms block is just 20 samples.
    const int rate = 1000;
    auto tone = [&](double seconds, float level) {
        DecodedClip clip{{}, 1, rate};
        for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
            clip.samples.push_back(level * static_cast<float>(std::sin(i * 0.7)));
        }
        return clip;
    };
    EXPECT_TRUE(ClipProblems(tone(0.5, 0.5f), ClipKind::Effect).empty());
    // Silence has a peak of -200 dB and a valid length, so it is named once and trips no other
    // check.
    EXPECT_EQ(ClipProblems(tone(0.5, 0.0f), ClipKind::Effect), std::vector<std::string>{"silent"});
    // The peak lies near 0 dBFS, over the -1 limit, and 0.2 s is under the 0.3 s a voice needs.
    ASSERT_EQ(ClipProblems(tone(0.2, 1.0f), ClipKind::Voice).size(), 2u) << "clipped and too short";
    EXPECT_EQ(ClipProblems(tone(30.0, 0.3f), ClipKind::Music).size(), 1u) << "a loop under 60 s";

    // A clip at -0.9 dBFS is over the ceiling; one at -1.1 dBFS is not.
    EXPECT_EQ(ClipProblems(tone(0.5, std::pow(10.0f, -0.9f / 20)), ClipKind::Effect).size(), 1u);
    EXPECT_TRUE(ClipProblems(tone(0.5, std::pow(10.0f, -1.1f / 20)), ClipKind::Effect).empty());

    // The median is -17, so "c" is 2.9 dB away and passes, while "d" is 3.5 dB away and is named.
    EXPECT_EQ(LoudnessOutliers({{"a", -17.0}, {"b", -16.0}, {"c", -19.9}, {"d", -20.5}}),
              std::vector<std::string>{"d (-3.500000 dB)"});
}

TEST(ClipChecks, ALongQuietTailDoesNotLowerAHitsLoudness) {
    const int rate = 1000;
    // 0.2 s is ten whole blocks at about -6 dBFS, so no block mixes the hit with the tail added
    // later.
    std::vector<float> hit(200, 0.5f);
    const double alone = test_support::GatedLoudnessDb(hit, 1, rate);
    hit.resize(2000, 0.0005f);  // 1.8 s of tail at -66 dBFS
    EXPECT_NEAR(test_support::GatedLoudnessDb(hit, 1, rate), alone, 0.01);
    // These 20 blocks pass the -60 dB gate and pull the mean of all 30 down to about -10.7 dB. The
    // second gate then lies at -25.7 dB, so blocks at -28 dB are dropped and the hit alone is
    // left.
    hit.resize(2000 + 400, 0.04f);  // 0.4 s at -28 dBFS: over 15 dB under the mean, left out
    EXPECT_NEAR(test_support::GatedLoudnessDb(hit, 1, rate), alone, 0.01);
}

}  // namespace
}  // namespace skyvolley
