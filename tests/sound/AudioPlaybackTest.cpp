// The sound component on the real mixer (SDL's dummy driver) with the game's own clips: what the
// mixer is told to do, not only what the component writes down.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/SoundBank.h"
#include "flow/DatabaseHelper.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TempDir.h"
#include "platform/TempPrefs.h"
#include "sound/AudioManager.h"
#include "sound/MixerSession.h"

namespace skyvolley {
namespace {

using platform::AudioMixer;

// Shot clips are looked up by name and loaded on top of the fixed sources, so they add two to the
// number of clips loaded.
const std::vector<std::string> kShots = {"cannonShot1", "cannonShot2"};

// `mixer` is declared first and so destroyed last: the scene, with the sources and clips it holds,
// goes while the mixer session still stands.
class AudioPlaybackTest : public ::testing::Test {
  protected:
    AudioPlaybackTest() {
        platform::Random::Seed(5);
        DatabaseHelper::CheckFirstLogin();
        // Clips are loaded before the pending starts run, so the volumes set by the start reach
        // them.
        loaded =
            SoundBank::Load(audio, kShots, std::filesystem::path(SKYVOLLEY_ASSETS_DIR) / "sounds");
        scene.time().SetTimeScale(1.0f);
        scene.RunPendingStarts();
    }

    // Changes only the stored record. The component picks it up on its next SetSoundVolume, or for
    // a shot when that shot fires.
    void SetVolumes(float music, float effects) {
        UserModel record = *DatabaseHelper::GetUserModel();
        record.SoundMusic = music;
        record.SoundEffect = effects;
        DatabaseHelper::SetUserModel(record);
    }

    // A volume of -1 asks SDL_mixer for the current value, 0 to 128, without changing it. The
    // source needs a clip held as a sample; streamed music has no chunk to ask.
    static int SampleVolume(const platform::AudioSource& source) {
        return Mix_VolumeChunk(source.clip()->sample(), -1);
    }
    bool Sounding(SoundSource source) const { return audio.Source(source).isPlaying(); }
    // The constructor has already run by now; skipping here keeps the test body from running
    // without a mixer.
    void SetUp() override { SKIP_WITHOUT_MIXER(); }

    test_support::MixerSession mixer;
    test_support::TempPrefs prefs;
    platform::Scene scene;
    AudioManager& audio = scene.CreateObject("Audio").AddComponent<AudioManager>();
    int loaded = 0;
};

TEST_F(AudioPlaybackTest, EverySourceAndShotGetsItsClipAndTheMusicStreams) {
    EXPECT_EQ(loaded, static_cast<int>(kSoundSourceCount + kShots.size()));
    for (std::size_t index = 0; index < kSoundSourceCount; ++index) {
        EXPECT_TRUE(audio.Source(static_cast<SoundSource>(index)).hasClip()) << index;
    }
    // Streamed clips play through the mixer's music functions and not on its channels, which is
    // why the tests ask about music and effects separately.
    EXPECT_EQ(audio.Source(SoundSource::backgroundMusic).clip()->kind(),
              platform::AudioClip::Kind::Stream);
    EXPECT_NEAR(audio.Source(SoundSource::coinSound).clip()->seconds(), 0.47, 0.01);

    audio.CoinSound();
    EXPECT_TRUE(Sounding(SoundSource::coinSound));
    audio.PlayBackgroundMusic();
    // Mix_PlayingMusic also returns 1 for paused music, so the next check is needed to show that
    // it is really heard.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST_F(AudioPlaybackTest, SoundOffStartsNothingOnTheMixerAndStillPausesTheMusic) {
    audio.PlayBackgroundMusic();
    ASSERT_EQ(Mix_PausedMusic(), 0);
    // Clears every channel, so the count of zero below covers just what is called after sound goes
    // off. Music has no channel and is untouched by this.
    Mix_HaltChannel(-1);
    audio.soundIsOn = false;
    audio.CoinSound();
    audio.Skill2Sound();
    audio.NotEnoughTokenSound();
    audio.PlayObtackleDestroyedSound();
    audio.PlayCastleImpactSound();
    audio.BuyCannonVoice();
    audio.PlayShootSound("cannonShot1");
    audio.PlayBackgroundMusic();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Sound is still off here, yet the pause has to reach the mixer.
    audio.StopBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);

    audio.soundIsOn = true;
    audio.PlayBackgroundMusic();  // resumes where it stood
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST_F(AudioPlaybackTest, EffectSliderAtZeroSilencesEveryEffectAndVoiceButNotTheMusic) {
    SetVolumes(0.6f, 0.0f);
    audio.SetSoundVolume();
    // Index 0 is the music, which has a volume of its own and is checked after the loop.
    for (std::size_t index = 1; index < kSoundSourceCount; ++index) {
        const auto source = static_cast<SoundSource>(index);
        EXPECT_EQ(SampleVolume(audio.Source(source)), 0) << SoundSourceName(source);
    }
    // The product is 76.8, so the volume is rounded and not cut down to 76.
    EXPECT_EQ(Mix_VolumeMusic(-1), 77);  // 0.6 of 128

    audio.PlayShootSound("cannonShot1");
    EXPECT_EQ(SampleVolume(*audio.ShotSource("cannonShot1")), 0);
    // Firing a shot reads the record again, and that must not disturb the music.
    EXPECT_EQ(Mix_VolumeMusic(-1), 77);
}

TEST_F(AudioPlaybackTest, AShotTakesTheEffectVolumeOfTheMomentItFires) {
    SetVolumes(1.0f, 0.25f);
    audio.PlayShootSound("cannonShot2");
    // 0.25 of 128.
    EXPECT_EQ(SampleVolume(*audio.ShotSource("cannonShot2")), 32);

    SetVolumes(1.0f, 1.0f);  // the slider moved; nothing told the sound component
    // The record now says 1.0, but the clip keeps the volume of its last shot until the next one
    // fires.
    EXPECT_EQ(SampleVolume(*audio.ShotSource("cannonShot2")), 32);
    audio.PlayShootSound("cannonShot2");
    EXPECT_EQ(SampleVolume(*audio.ShotSource("cannonShot2")), 128);
    // Neither the record changes nor the shots touch other sources; without SetSoundVolume they
    // keep what the start gave them.
    EXPECT_EQ(SampleVolume(audio.Source(SoundSource::coinSound)), 128) << "the start's volume";
}

TEST_F(AudioPlaybackTest, AFullVolleyOfShotsAndHitsNeverCutsAVoiceLineOff) {
    // The voice starts first and is therefore the oldest sound. A mixer that simply dropped the
    // oldest one when channels ran out would cut it off.
    audio.CoinVoice();
    ASSERT_TRUE(Sounding(SoundSource::heroCoinsSound));
    // Twenty shots, each with a hit and a burst: more sounds than there are effect channels.
    for (int ball = 0; ball < 20; ++ball) {
        // Three sounds per pass make 60 in all, started with no pause between them.
        audio.PlayShootSound("cannonShot1");
        audio.ScoreSound();
        audio.PlayObtackleDestroyedSound();
    }
    EXPECT_TRUE(Sounding(SoundSource::heroCoinsSound));
    EXPECT_TRUE(audio.ShotSource("cannonShot1")->isPlaying()) << "the newest sounds get a channel";
    EXPECT_TRUE(Sounding(SoundSource::scoreSound));

    // Voices make way only for voices.
    audio.Skill2Sound();
    // This plays a voice as well as an effect, so it competes with the voice of Skill2Sound. Just
    // that previous voice is checked, which leaves open which older one would have to give way.
    audio.NotEnoughTokenSound();
    EXPECT_TRUE(Sounding(SoundSource::heroIncomingVoice));
}

TEST_F(AudioPlaybackTest, ASuspendedMixerIsSilentAndComesBackAsTheGameLeftIt) {
    audio.PlayBackgroundMusic();
    audio.ScoreSound();
    AudioMixer::SetSuspended(true);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // Mix_Playing counts paused channels too, so equal numbers mean that none is still heard.
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1)) << "every channel that sounds is paused";
    audio.CoinSound();
    EXPECT_FALSE(Sounding(SoundSource::coinSound)) << "nothing new starts in the background";

    AudioMixer::SetSuspended(false);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_Paused(-1), 0);

    // The game paused while the window was away: the music stays paused when it returns.
    AudioMixer::SetSuspended(true);
    audio.StopBackgroundMusic();
    AudioMixer::SetSuspended(false);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // A pause made by the game is lifted by the game alone; coming back from suspension was not
    // enough.
    audio.PlayBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST(SoundBankTest, AClipThatDoesNotLoadLeavesOnlyItsSourceSilentAndSaysWhy) {
    SKIP_WITHOUT_MIXER();
    test_support::MixerSession mixer;
    test_support::TempPrefs prefs;
    test_support::TempDir folder;
    std::filesystem::copy_file(
        std::filesystem::path(SKYVOLLEY_ASSETS_DIR) / "sounds" / "coinSound.ogg",
        folder.Path() / "coinSound.ogg");
    // The file exists but cannot be decoded, while the other clips are absent altogether. Both
    // kinds of failure have to be reported in the same way.
    std::ofstream(folder.Path() / "heroYeahVoice.ogg") << "not a clip";
    // Drops earlier lines, so the counts below cover the loading alone.
    prefs.ClearLog();

    platform::Scene scene;
    AudioManager& audio = scene.CreateObject("Audio").AddComponent<AudioManager>();
    // With no shot names given, just the named sources are tried, and coinSound is the one that
    // loads.
    EXPECT_EQ(SoundBank::Load(audio, {}, folder.Path()), 1);
    EXPECT_TRUE(audio.Source(SoundSource::coinSound).hasClip());
    EXPECT_FALSE(audio.Source(SoundSource::heroYeahVoice).hasClip());
    EXPECT_EQ(prefs.LinesContaining("stays silent"), kSoundSourceCount - 1)
        << "one line for each clip that does not load";
    EXPECT_EQ(prefs.LinesContaining("Audio: heroYeahVoice stays silent"), 1u);

    // The silent sources play on as far as the game can tell.
    DatabaseHelper::CheckFirstLogin();
    scene.RunPendingStarts();
    audio.CoinSound();
    audio.PlayBackgroundMusic();
    EXPECT_TRUE(audio.Source(SoundSource::coinSound).isPlaying());
    EXPECT_TRUE(audio.musicPlaying());
    // The music plays, yet only coinSound is listed, because music is not entered in played().
    EXPECT_EQ(audio.played(), std::vector<std::string>{"coinSound"});
}

TEST(AudioMixerTest, NoDeviceIsReportedAndEverySoundCallIsHarmless) {
    // SDL reads this variable when its audio starts; as no driver has that name, opening must fail
    // whatever hardware there is.
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    std::string error;
    EXPECT_FALSE(AudioMixer::Open(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AudioMixer::IsOpen());
    std::string loadError;
    // The file itself is fine: with no open mixer, even a good clip gives null.
    EXPECT_EQ(platform::AudioClip::Load(
                  std::filesystem::path(SKYVOLLEY_ASSETS_DIR) / "sounds" / "coinSound.ogg",
                  platform::AudioClip::Kind::Sample, loadError),
              nullptr);

    test_support::TempPrefs prefs;
    DatabaseHelper::CheckFirstLogin();
    platform::Scene scene;
    AudioManager& audio = scene.CreateObject("Audio").AddComponent<AudioManager>();
    EXPECT_EQ(
        SoundBank::Load(audio, kShots, std::filesystem::path(SKYVOLLEY_ASSETS_DIR) / "sounds"), 0);
    scene.RunPendingStarts();
    audio.PlayBackgroundMusic();
    audio.PlayShootSound("cannonShot1");
    audio.StopBackgroundMusic();
    AudioMixer::SetSuspended(true);
    // The shot is recorded although no clip was loaded, so the game's side behaves the same with
    // or without a device.
    EXPECT_EQ(audio.played(), std::vector<std::string>{"cannonShot1"});
    AudioMixer::Close();
}

TEST(AudioMixerTest, VolumesOutsideZeroToOneAreClamped) {
    EXPECT_EQ(AudioMixer::MixVolume(-0.5f), 0);
    // NaN fails every comparison, so a plain clamp to a range would let it through; it has to come
    // out as silence.
    EXPECT_EQ(AudioMixer::MixVolume(std::nanf("")), 0);
    EXPECT_EQ(AudioMixer::MixVolume(0.5f), 64);
    EXPECT_EQ(AudioMixer::MixVolume(3.0f), 128);
}

}  // namespace
}  // namespace skyvolley
