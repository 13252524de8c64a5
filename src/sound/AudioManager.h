#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace skyvolley {

// Plays every sound of the game. Other components call its operations; it never decides by
// itself when to play.
class AudioManager : public platform::Component {
public:
    bool soundIsOn = true;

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

    // What was played, oldest first (names of the sources), for tests and the runner.
    const std::vector<std::string>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    bool musicPlaying() const { return musicPlaying_; }
    float musicVolume() const { return musicVolume_; }
    float effectVolume() const { return effectVolume_; }

private:
    void PlayEffect(std::string_view source);
    std::vector<std::string> played_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.0f;
    float effectVolume_ = 1.0f;
    double lastCastleImpactAt_ = -1.0e9;
};

}  // namespace skyvolley
