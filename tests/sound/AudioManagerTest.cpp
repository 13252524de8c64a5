/*
 * Drives the sound component inside a scene and judges it mainly by the list of source names it
 * records as played. The fixture seeds the random source, creates the user record and runs the
 * pending starts before each test, so results repeat from run to run. Time passes only when a test
 * runs frames, which is how the cooldown is measured. The tests of random lines check rules that
 * hold for whatever is drawn, such as alternation and no repeats, instead of one fixed sequence.
 */
#include "sound/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/DatabaseHelper.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TempPrefs.h"

namespace skyvolley {
namespace {

// `prefs` is declared first, so the temporary store is there before the component is created and
// goes away after it.
class AudioManagerTest : public ::testing::Test {
  protected:
    // The component already exists when this body runs, but its start is still pending. That
    // leaves room to seed the random source and create the user record before RunPendingStarts.
    AudioManagerTest() {
        platform::Random::Seed(11);
        DatabaseHelper::CheckFirstLogin();
        scene.time().SetTimeScale(1.0f);
        scene.RunPendingStarts();
    }

    // Advances game time by `seconds` in frames of 0.05 s.
    void Run(float seconds) {
        // The slack of 1e-4 absorbs rounding in the running sum. Run(0.1f) gives two frames, at t
        // = 0 and 0.05; without the slack, a sum that landed just under the limit would add a
        // frame.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            scene.Frame(0.05f);
        }
    }

    // Matches whole source names, so a name that merely begins the same is not counted.
    std::size_t Count(std::string_view source) const {
        return static_cast<std::size_t>(
            std::count(audio.played().begin(), audio.played().end(), source));
    }

    test_support::TempPrefs prefs;
    platform::Scene scene;
    AudioManager& audio = scene.CreateObject("Audio").AddComponent<AudioManager>();
};

TEST_F(AudioManagerTest, SoundOffPlaysNothingButStillPausesTheMusic) {
    // Started while sound is on, so there is music to pause later. As the list is still empty at
    // the end, this also shows that music is not entered in played().
    audio.PlayBackgroundMusic();
    ASSERT_TRUE(audio.musicPlaying());
    audio.soundIsOn = false;
    audio.CoinSound();
    audio.Skill2Sound();
    audio.NotEnoughTokenSound();
    audio.PlayCastleImpactSound();
    audio.RoundVoice();
    audio.GameOverVoice();
    audio.PlayShootSound("cannon1Fire");
    audio.PlayBackgroundMusic();
    // Pausing has to work even with sound off, or music that was already running could not be
    // stopped.
    audio.StopBackgroundMusic();
    EXPECT_TRUE(audio.played().empty());
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_TRUE(audio.castleImpactCooldownReady()) << "no cooldown starts while sound is off";
}

TEST_F(AudioManagerTest, CastleImpactPlaysAtMostOncePer035SecondsOfGameTime) {
    audio.PlayCastleImpactSound();
    // The calls fall at 0, 0.1 and 0.4 s. Had the silent call at 0.1 restarted the wait, only 0.3
    // s would have passed at the third call, and it would be silent too.
    Run(0.1f);
    audio.PlayCastleImpactSound();  // 0.1 s later: silent, and does not lengthen the wait
    EXPECT_EQ(Count("castleImpactSound"), 1u);
    Run(0.3f);
    audio.PlayCastleImpactSound();  // 0.4 s after the first
    EXPECT_EQ(Count("castleImpactSound"), 2u);

    scene.time().SetTimeScale(0.0f);  // paused: the wait stands still
    // Twenty frames pass but add no game time, so the wait begun by the second impact is still
    // running.
    Run(1.0f);
    audio.PlayCastleImpactSound();
    EXPECT_EQ(Count("castleImpactSound"), 2u);
}

TEST_F(AudioManagerTest, VolumesComeFromTheRecordAndShotsFollowTheEffectVolume) {
    UserModel record = *DatabaseHelper::GetUserModel();
    record.SoundMusic = 0.3f;
    record.SoundEffect = 0.0f;
    DatabaseHelper::SetUserModel(record);
    // Writing the record does not reach the component by itself; this call makes it read both
    // volumes again.
    audio.SetSoundVolume();
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.effectVolume(), 0.0f);

    record.SoundEffect = 0.7f;
    DatabaseHelper::SetUserModel(record);
    audio.PlayShootSound("cannon1Fire");  // without SetSoundVolume
    ASSERT_NE(audio.ShotSource("cannon1Fire"), nullptr);
    // The shot has read 0.7 from the record as it fired, although the last SetSoundVolume saw 0.
    EXPECT_FLOAT_EQ(audio.ShotSource("cannon1Fire")->volume(), 0.7f);
    EXPECT_EQ(audio.played().back(), "cannon1Fire");
}

// The pickers that remember one line: from launch on, a line other than 0, then line 0, then
// again a line other than 0, and so on, whatever the random source draws.
struct PickerCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // A pointer to member, so that one test body can call any of the pickers.
    void (AudioManager::*pick)();
    std::string lineZero;
    std::vector<std::string> others;
};

class OneLinePickerTest : public AudioManagerTest,
                          public ::testing::WithParamInterface<PickerCase> {};

TEST_P(OneLinePickerTest, AlternatesBetweenTheOtherLinesAndLineZero) {
    const PickerCase& picker = GetParam();
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        // A new component for each seed, because the remembered line lives in the component and
        // the pattern counts from its first call.
        AudioManager& fresh = scene.CreateObject("Fresh").AddComponent<AudioManager>();
        platform::Random::Seed(seed);
        for (int call = 0; call < 6; ++call) {
            (fresh.*picker.pick)();
        }
        ASSERT_EQ(fresh.played().size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            const std::string& line = fresh.played()[i];
            // Calls 0, 2 and 4 must give one of the other lines, calls 1, 3 and 5 line zero. Where
            // there is just one other line, as for GameOver, the whole sequence is fixed.
            if (i % 2 == 1) {
                EXPECT_EQ(line, picker.lineZero) << "seed " << seed << ", call " << i;
            } else {
                EXPECT_NE(std::find(picker.others.begin(), picker.others.end(), line),
                          picker.others.end())
                    << line << ", seed " << seed << ", call " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pickers, OneLinePickerTest,
                         ::testing::Values(PickerCase{"BuyCannon",
                                                      &AudioManager::BuyCannonVoice,
                                                      "heroOkeyVoice",
                                                      {"heroPerfectVoice", "heroNowTryThisVoice"}},
                                           PickerCase{"GameStart",
                                                      &AudioManager::GameStartVoice,
                                                      "heroAreYouReadyVoice",
                                                      {"heroDestroyThemVoice", "heroAttackVoice"}},
                                           PickerCase{"GameOver",
                                                      &AudioManager::GameOverVoice,
                                                      "heroGameOverVoice",
                                                      {"heroIdontLikeThisVoice"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, RoundLinesNeverRepeatTheTwoBeforeAndEveryThirdIsYeah) {
    // About half of 200 calls should speak, so near 100 lines are expected. The limits of 40 and
    // 160 are wide enough not to depend on the exact draws.
    for (int i = 0; i < 200; ++i) {
        audio.RoundVoice();
    }
    const auto& spoken = audio.played();
    ASSERT_GT(spoken.size(), 40u);
    ASSERT_LT(spoken.size(), 160u) << "about half of the calls say nothing";
    for (std::size_t i = 0; i < spoken.size(); ++i) {
        // Indexes 2, 5, 8 and so on. Together with the two checks below, any three lines in a row
        // are all different.
        if (i % 3 == 2) {
            EXPECT_EQ(spoken[i], "heroYeahVoice") << i;
        }
        if (i >= 1) {
            EXPECT_NE(spoken[i], spoken[i - 1]);
        }
        if (i >= 2) {
            EXPECT_NE(spoken[i], spoken[i - 2]);
        }
    }
}

TEST_F(AudioManagerTest, ChoiceEffectsPlayTheirPair) {
    audio.NotEnoughTokenSound();
    ASSERT_EQ(audio.played().size(), 2u);
    EXPECT_EQ(audio.played()[0], "notEnoughTokenSound");
    // The voice is drawn from two, so either passes; the effect before it is fixed.
    EXPECT_TRUE(audio.played()[1] == "heroNoVoice" || audio.played()[1] == "heroOopsVoice");
    audio.Skill2Sound();
    // Indexes go on from the first pair, since played() keeps growing; this effect has just one
    // possible voice.
    EXPECT_EQ(audio.played()[2], "skill2Sound");
    EXPECT_EQ(audio.played()[3], "heroIncomingVoice");
}

}  // namespace
}  // namespace skyvolley
