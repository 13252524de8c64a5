#include "sound/AudioManager.h"

#include <array>

#include "flow/DatabaseHelper.h"
#include "platform/Random.h"

namespace skyvolley {
namespace {

constexpr float kCastleImpactCooldownSeconds = 0.35f;

constexpr std::array<std::string_view, 7> kRoundVoiceLines{
    "heroYeahVoice",          "heroPerfectVoice",  "heroILoveYouVoice", "heroLovelyVoice",
    "heroThisIsTooEasyVoice", "heroGreatJobVoice", "heroBomBabySound"};
constexpr std::array<std::string_view, 3> kBuyCannonVoiceLines{"heroOkeyVoice", "heroPerfectVoice",
                                                               "heroNowTryThisVoice"};
constexpr std::array<std::string_view, 3> kGameStartVoiceLines{
    "heroAreYouReadyVoice", "heroDestroyThemVoice", "heroAttackVoice"};
constexpr std::array<std::string_view, 2> kGameOverVoiceLines{"heroGameOverVoice",
                                                              "heroIdontLikeThisVoice"};

// The line numbered `pick`, or nothing for a number the table has no line for (a length set
// higher than the table in the scene).
template <std::size_t N>
std::string_view LineOf(const std::array<std::string_view, N>& lines, int pick) {
    if (pick < 0 || static_cast<std::size_t>(pick) >= N) {
        return {};
    }
    return lines[static_cast<std::size_t>(pick)];
}

UserModel RecordOrFirstLogin() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

}  // namespace

void AudioManager::Start() {
    SetSoundVolume();
}

void AudioManager::SetSoundVolume() {
    const UserModel record = RecordOrFirstLogin();
    musicVolume_ = record.SoundMusic;
    effectVolume_ = record.SoundEffect;
}

void AudioManager::PlayBackgroundMusic() {
    if (soundIsOn) {
        musicPlaying_ = true;
    }
}

void AudioManager::StopBackgroundMusic() {
    musicPlaying_ = false;
}

void AudioManager::PlayEffect(std::string_view source) {
    if (soundIsOn && !source.empty()) {
        // Only the recent past is kept, so a long autoplay session does not grow without end.
        if (played_.size() >= kPlayedHistory) {
            played_.erase(played_.begin(), played_.begin() + kPlayedHistory / 2);
        }
        played_.emplace_back(source);
        auto counted = playCounts_.find(source);
        if (counted == playCounts_.end()) {
            counted = playCounts_.emplace(std::string(source), 0).first;
        }
        ++counted->second;
    }
}

int AudioManager::playCount(std::string_view source) const {
    const auto counted = playCounts_.find(source);
    return counted != playCounts_.end() ? counted->second : 0;
}

void AudioManager::CoinSound() {
    PlayEffect("coinSound");
}
void AudioManager::ScoreSound() {
    PlayEffect("scoreSound");
}
void AudioManager::DeathSound() {
    PlayEffect("deathSound");
}
void AudioManager::ButtonClickSound() {
    PlayEffect("buttonClickSound");
}
void AudioManager::SkinSwitchSound() {
    PlayEffect("skinSwitchSound");
}
void AudioManager::SkinSwitchPanelSound() {
    PlayEffect("skinSwitchPanelSound");
}
void AudioManager::ChestOpenSound() {
    PlayEffect("chestOpenSound");
}
void AudioManager::PlusBulletImpactSound() {
    PlayEffect("plusBulletImpactSound");
}
void AudioManager::CollectGemSound() {
    PlayEffect("collectGemSound");
}
void AudioManager::Skill1Sound() {
    PlayEffect("skill1Sound");
}
void AudioManager::Skill3Sound() {
    PlayEffect("skill3Sound");
}
void AudioManager::Skill4Sound() {
    PlayEffect("skill4Sound");
}
void AudioManager::SkillPanelSound() {
    PlayEffect("skillPanelOpenSound");
}
void AudioManager::MapPanelSound() {
    PlayEffect("mapPanelSound");
}
void AudioManager::MapChangeSound() {
    PlayEffect("mapChangeSound");
}
void AudioManager::CoinVoice() {
    PlayEffect("heroCoinsSound");
}

void AudioManager::Skill2Sound() {
    PlayEffect("skill2Sound");
    PlayEffect("heroIncomingVoice");
}

void AudioManager::NotEnoughTokenSound() {
    if (!soundIsOn) {
        return;
    }
    PlayEffect("notEnoughTokenSound");
    PlayEffect(platform::Random::Range(0, 2) == 1 ? "heroNoVoice" : "heroOopsVoice");
}

void AudioManager::PlayObtackleDestroyedSound() {
    if (!soundIsOn) {
        return;
    }
    static constexpr std::array<std::string_view, 3> kSources{
        "objackleDestroyedSound1", "objackleDestroyedSound2", "objackleDestroyedSound3"};
    PlayEffect(kSources[static_cast<std::size_t>(platform::Random::Range(0, 3))]);
}

void AudioManager::PlayCastleImpactSound() {
    if (!soundIsOn || !castleImpactCooldownReady_) {
        return;
    }
    PlayEffect("castleImpactSound");
    castleImpactCooldownReady_ = false;
    StartCoroutine(CastleImpactCooldown());
}

platform::Routine AudioManager::CastleImpactCooldown() {
    co_await platform::WaitForSeconds{kCastleImpactCooldownSeconds};
    castleImpactCooldownReady_ = true;
}

void AudioManager::CastleImpactSoundFix() {
    castleImpactPitch_ = 1.0f;
}

void AudioManager::PlayShootSound(std::string_view sound) {
    const UserModel record = RecordOrFirstLogin();
    if (!soundIsOn) {
        return;
    }
    lastShootVolume_ = record.SoundEffect;
    PlayEffect(sound);
}

int AudioManager::PickVoiceLine(int highestLine, int& lastPick) {
    int candidate = 0;
    // With a single line there is nothing else to draw; repeating it beats never returning.
    while (candidate == lastPick && highestLine > 0) {
        candidate = platform::Random::Range(0, highestLine + 1);
    }
    lastPick = candidate;
    return candidate;
}

void AudioManager::BuyCannonVoice() {
    if (soundIsOn) {
        PlayEffect(LineOf(kBuyCannonVoiceLines,
                          PickVoiceLine(buyCannonVoicesLength, buyCannonVoicesLastNumber)));
    }
}

void AudioManager::GameStartVoice() {
    if (soundIsOn) {
        PlayEffect(LineOf(kGameStartVoiceLines,
                          PickVoiceLine(gameStartVoiceLength, gameStartVoiceLastNumber)));
    }
}

void AudioManager::GameOverVoice() {
    if (soundIsOn) {
        PlayEffect(LineOf(kGameOverVoiceLines,
                          PickVoiceLine(gameOverVoiceLenght, gameOverVoiceLastNumber)));
    }
}

void AudioManager::RoundVoice() {
    if (!soundIsOn) {
        return;
    }
    if (platform::Random::Range(0, 2) != 0) {
        return;
    }
    int candidate = 0;
    // Needs a third line to avoid the last two; with fewer the loop could never end.
    while ((candidate == roundVoiceLastNumber || candidate == roundVoiceLast2Number) &&
           roundVoiceLength >= 2) {
        candidate = platform::Random::Range(0, roundVoiceLength + 1);
    }
    roundVoiceLast2Number = roundVoiceLastNumber;
    roundVoiceLastNumber = candidate;
    PlayEffect(LineOf(kRoundVoiceLines, candidate));
}

}  // namespace skyvolley
