#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace skyvolley {

// Plays every sound of the game. Other components call its operations; it never decides by
// itself when to play.
//
// The audio output is not wired in yet: every source that plays is recorded by name (the
// names of the sources as the scene knows them: "coinSound", "heroYeahVoice", ...) with the
// volumes the player set, which is what the output will be driven from.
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
    void PlayShootSound(std::string_view sound);
    void CastleImpactSoundFix();

    // What was played, oldest first (names of the sources), for tests and the runner.
    // The most recent sounds played (at most kPlayedHistory), oldest first.
    static constexpr std::size_t kPlayedHistory = 512;
    const std::vector<std::string>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    // How often a source has played since the scene started; not trimmed like played().
    int playCount(std::string_view source) const;
    bool musicPlaying() const { return musicPlaying_; }
    float musicVolume() const { return musicVolume_; }
    float effectVolume() const { return effectVolume_; }
    float lastShootVolume() const { return lastShootVolume_; }
    float castleImpactPitch() const { return castleImpactPitch_; }
    bool castleImpactCooldownReady() const { return castleImpactCooldownReady_; }

  private:
    void PlayEffect(std::string_view source);
    // One remembered line: line 0 at once unless it was the last, else a fresh draw.
    int PickVoiceLine(int highestLine, int& lastPick);
    platform::Routine CastleImpactCooldown();

    std::vector<std::string> played_;
    std::map<std::string, int, std::less<>> playCounts_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.0f;
    float effectVolume_ = 1.0f;
    float lastShootVolume_ = 0.0f;
    float castleImpactPitch_ = 1.0f;
    bool castleImpactCooldownReady_ = true;
};

}  // namespace skyvolley
