#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/audio/AudioSource.h"
#include "sound/SoundSources.h"

namespace skyvolley {

// Plays every sound of the game: its own sources (SoundSources.h) and, on request, the active
// cannon's shot. Other components call its operations; it never decides by itself when to play.
// The scene assembly gives it its sources; a source without a clip plays nothing, so the game
// runs the same with no audio device. Every sound it plays is also written down (name, volume,
// game time) for the tests and the headless runner.
class AudioManager : public platform::Component {
  public:
    bool soundIsOn = true;

    int roundVoiceLength = 6;
    int roundVoiceLastNumber = 0;
    int roundVoiceLast2Number = 0;
    int buyCannonVoicesLength = 2;
    int buyCannonVoicesLastNumber = 0;
    int gameStartVoiceLength = 2;
    int gameStartVoiceLastNumber = 0;
    int gameOverVoiceLenght = 1;
    int gameOverVoiceLastNumber = 0;

    void Start() override;

    void SetSoundVolume();
    void PlayBackgroundMusic();
    void StopBackgroundMusic();

    void CoinSound();
    void ScoreSound();
    void DeathSound();
    void ButtonClickSound();
    void SkinSwitchSound();
    void SkinSwitchPanelSound();
    void NotEnoughTokenSound();
    void PlayObtackleDestroyedSound();
    void PlayCastleImpactSound();
    void ChestOpenSound();
    void PlusBulletImpactSound();
    void CollectGemSound();
    void Skill1Sound();
    void Skill2Sound();
    void Skill3Sound();
    void Skill4Sound();
    void SkillPanelSound();
    void MapPanelSound();
    void MapChangeSound();
    void CoinVoice();
    void RoundVoice();
    void BuyCannonVoice();
    void GameStartVoice();
    void GameOverVoice();
    // `sound` names a cannon's shot (its CannonFireSound).
    void PlayShootSound(std::string_view sound);
    void CastleImpactSoundFix();

    // The sources, set by the scene assembly.
    platform::AudioSource& Source(SoundSource source) {
        return sources_[static_cast<std::size_t>(source)];
    }
    const platform::AudioSource& Source(SoundSource source) const {
        return sources_[static_cast<std::size_t>(source)];
    }
    // The shot of every cannon, under the name its catalogue entry gives.
    void SetShotSource(const std::string& name, platform::AudioSource source);
    // nullptr for a name no cannon has played or been given.
    const platform::AudioSource* ShotSource(std::string_view name) const;

    // One sound as it started.
    struct Play {
        std::string source;
        float volume = 0.0f;
        double time = 0.0;  // game time
    };
    // The sounds played since the last call, oldest first; at most kUnreportedLimit are kept,
    // and `dropped` counts the older ones that made way.
    struct Report {
        std::vector<Play> plays;
        std::size_t dropped = 0;
    };
    static constexpr std::size_t kUnreportedLimit = 4096;
    Report TakeReport();

    // The most recent sounds played (at most kPlayedHistory names of sources), oldest first.
    static constexpr std::size_t kPlayedHistory = 512;
    const std::vector<std::string>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    // How often a source has played since the scene started; not trimmed like played().
    int playCount(std::string_view source) const;
    // The music is on as far as the game is concerned (started and not paused since).
    bool musicPlaying() const { return musicPlaying_; }
    float musicVolume() const { return Source(SoundSource::backgroundMusic).volume(); }
    float effectVolume() const { return Source(SoundSource::coinSound).volume(); }
    bool castleImpactCooldownReady() const { return castleImpactCooldownReady_; }

  private:
    void PlayEffect(SoundSource source);
    void PlayAndRecord(platform::AudioSource& source, std::string_view name);
    void Record(std::string_view name, float volume);
    void PlayLine(std::span<const SoundSource> lines, int pick);
    // One remembered line: line 0 at once unless it was the last, else a fresh draw.
    int PickVoiceLine(int highestLine, int& lastPick);
    platform::Routine CastleImpactCooldown();

    std::array<platform::AudioSource, kSoundSourceCount> sources_;
    std::map<std::string, platform::AudioSource, std::less<>> shotSources_;
    std::vector<std::string> played_;
    std::deque<Play> unreported_;
    std::size_t dropped_ = 0;
    std::map<std::string, int, std::less<>> playCounts_;
    bool musicPlaying_ = false;
    bool castleImpactCooldownReady_ = true;
};

}  // namespace skyvolley
