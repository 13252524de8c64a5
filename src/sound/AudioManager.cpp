/*
 * Turns requests for effects, voice lines and cannon shots into playback on audio sources, and
 * logs what was started. Nearly every request funnels through PlayEffect, which does nothing while
 * soundIsOn is false, so a muted sound leaves no trace in the log; shots take their own way into
 * the same PlayAndRecord step. The log feeds three views with separate lifetimes: a trimmed list
 * of names, a queue emptied by TakeReport, and running totals. Voice lines also depend on
 * remembered picks, which keep a line from following itself where there is a choice.
 */
#include "sound/AudioManager.h"

#include <array>

#include "flow/DatabaseHelper.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace skyvolley {
namespace {

constexpr float kCastleImpactCooldownSeconds = 0.35f;

using enum SoundSource;

// Position matters in the voice tables: the pickers try index 0 before drawing, so the first line
// is heard most. The length fields in the header hold the last index, not the count: 6 for these
// seven lines.
constexpr std::array kRoundVoiceLines{heroYeahVoice,   heroPerfectVoice,       heroILoveYouVoice,
                                      heroLovelyVoice, heroThisIsTooEasyVoice, heroGreatJobVoice,
                                      heroBomBabySound};
constexpr std::array kBuyCannonVoiceLines{heroOkeyVoice, heroPerfectVoice, heroNowTryThisVoice};
constexpr std::array kGameStartVoiceLines{heroAreYouReadyVoice, heroDestroyThemVoice,
                                          heroAttackVoice};
constexpr std::array kGameOverVoiceLines{heroGameOverVoice, heroIdontLikeThisVoice};
constexpr std::array kObstacleDestroyedSounds{objackleDestroyedSound1, objackleDestroyedSound2,
                                              objackleDestroyedSound3};

UserModel RecordOrFirstLogin() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

}  // namespace

void AudioManager::Start() {
    SetSoundVolume();
}

// Covers only the fixed sources, and only with the record as it is now. A changed setting reaches
// them at the next call, whereas PlayShootSound reads the record for each shot.
void AudioManager::SetSoundVolume() {
    const UserModel record = RecordOrFirstLogin();
    for (std::size_t index = 0; index < kSoundSourceCount; ++index) {
        const auto source = static_cast<SoundSource>(index);
        sources_[index].SetVolume(source == backgroundMusic ? record.SoundMusic
                                                            : record.SoundEffect);
    }
}

// Plays the source directly, bypassing PlayAndRecord, so music appears in neither the history nor
// the counts.
void AudioManager::PlayBackgroundMusic() {
    if (soundIsOn) {
        Source(backgroundMusic).Play();
        musicPlaying_ = true;
    }
}

void AudioManager::StopBackgroundMusic() {
    Source(backgroundMusic).Pause();
    musicPlaying_ = false;
}

void AudioManager::PlayEffect(SoundSource source) {
    if (soundIsOn) {
        PlayAndRecord(Source(source), SoundSourceName(source));
    }
}

void AudioManager::PlayAndRecord(platform::AudioSource& source, std::string_view name) {
    source.Play();
    Record(name, source.volume());
}

void AudioManager::Record(std::string_view name, float volume) {
    // Only the recent past is kept, so a long autoplay session does not grow without end.
    if (played_.size() >= kPlayedHistory) {
        // Dropping half at once spares shifting the whole vector on each sound: at 512 names the
        // oldest 256 go, and the new one makes 257.
        played_.erase(played_.begin(), played_.begin() + kPlayedHistory / 2);
    }
    played_.emplace_back(name);
    if (unreported_.size() >= kUnreportedLimit) {
        unreported_.pop_front();
        ++dropped_;
    }
    unreported_.push_back({std::string(name), volume, time().time()});
    // The map's transparent comparator looks up the string_view as it is; a string is built only
    // for a name's first play.
    auto counted = playCounts_.find(name);
    if (counted == playCounts_.end()) {
        counted = playCounts_.emplace(std::string(name), 0).first;
    }
    ++counted->second;
}

AudioManager::Report AudioManager::TakeReport() {
    // Copy before clearing: the report owns its plays, and the next one starts empty with a zero
    // drop count. played() and playCount() are unaffected.
    Report report{{unreported_.begin(), unreported_.end()}, dropped_};
    unreported_.clear();
    dropped_ = 0;
    return report;
}

int AudioManager::playCount(std::string_view source) const {
    const auto counted = playCounts_.find(source);
    return counted != playCounts_.end() ? counted->second : 0;
}

void AudioManager::SetShotSource(const std::string& name, platform::AudioSource source) {
    shotSources_[name] = std::move(source);
}

// The pointer survives later insertions, since std::map does not move its nodes; setting the same
// name again changes the source behind it.
const platform::AudioSource* AudioManager::ShotSource(std::string_view name) const {
    const auto found = shotSources_.find(name);
    return found != shotSources_.end() ? &found->second : nullptr;
}

void AudioManager::CoinSound() {
    PlayEffect(coinSound);
}
void AudioManager::ScoreSound() {
    PlayEffect(scoreSound);
}
void AudioManager::DeathSound() {
    PlayEffect(deathSound);
}
void AudioManager::ButtonClickSound() {
    PlayEffect(buttonClickSound);
}
void AudioManager::SkinSwitchSound() {
    PlayEffect(skinSwitchSound);
}
void AudioManager::SkinSwitchPanelSound() {
    PlayEffect(skinSwitchPanelSound);
}
void AudioManager::ChestOpenSound() {
    PlayEffect(chestOpenSound);
}
void AudioManager::PlusBulletImpactSound() {
    PlayEffect(plusBulletImpactSound);
}
void AudioManager::CollectGemSound() {
    PlayEffect(collectGemSound);
}
void AudioManager::Skill1Sound() {
    PlayEffect(skill1Sound);
}
void AudioManager::Skill3Sound() {
    PlayEffect(skill3Sound);
}
void AudioManager::Skill4Sound() {
    PlayEffect(skill4Sound);
}
void AudioManager::SkillPanelSound() {
    PlayEffect(skillPanelOpenSound);
}
void AudioManager::MapPanelSound() {
    PlayEffect(mapPanelSound);
}
void AudioManager::MapChangeSound() {
    PlayEffect(mapChangeSound);
}
void AudioManager::CoinVoice() {
    PlayEffect(heroCoinsSound);
}

void AudioManager::Skill2Sound() {
    PlayEffect(skill2Sound);
    PlayEffect(heroIncomingVoice);
}

void AudioManager::NotEnoughTokenSound() {
    if (!soundIsOn) {
        return;
    }
    PlayEffect(notEnoughTokenSound);
    PlayEffect(platform::Random::Range(0, 2) == 1 ? heroNoVoice : heroOopsVoice);
}

void AudioManager::PlayObtackleDestroyedSound() {
    if (!soundIsOn) {
        return;
    }
    // The bound 3 is the table's length and must change with it.
    PlayEffect(kObstacleDestroyedSounds[static_cast<std::size_t>(platform::Random::Range(0, 3))]);
}

// Impacts during the cooldown are dropped, not queued: after one at 0.0 s, another at 0.2 s is
// silent and one at 0.5 s is heard.
void AudioManager::PlayCastleImpactSound() {
    if (!soundIsOn || !castleImpactCooldownReady_) {
        return;
    }
    PlayEffect(castleImpactSound);
    castleImpactCooldownReady_ = false;
    StartCoroutine(CastleImpactCooldown());
}

platform::Routine AudioManager::CastleImpactCooldown() {
    co_await platform::WaitForSeconds{kCastleImpactCooldownSeconds};
    castleImpactCooldownReady_ = true;
}

void AudioManager::CastleImpactSoundFix() {
    Source(castleImpactSound).SetPitch(1.0f);
}

void AudioManager::PlayShootSound(std::string_view sound) {
    const UserModel record = RecordOrFirstLogin();
    if (!soundIsOn) {
        return;
    }
    // A cannon whose shot the assembly did not provide still keeps its volume, silently.
    auto shot = shotSources_.find(sound);
    if (shot == shotSources_.end()) {
        shot = shotSources_.emplace(std::string(sound), platform::AudioSource{}).first;
    }
    // SetSoundVolume does not reach shot sources, so the volume is set here before playing, which
    // also puts the right value in the log.
    shot->second.SetVolume(record.SoundEffect);
    PlayAndRecord(shot->second, sound);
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

// A length set higher than the table in the scene gives lines that say nothing.
void AudioManager::PlayLine(std::span<const SoundSource> lines, int pick) {
    if (pick >= 0 && static_cast<std::size_t>(pick) < lines.size()) {
        PlayEffect(lines[static_cast<std::size_t>(pick)]);
    }
}

void AudioManager::BuyCannonVoice() {
    if (soundIsOn) {
        PlayLine(kBuyCannonVoiceLines,
                 PickVoiceLine(buyCannonVoicesLength, buyCannonVoicesLastNumber));
    }
}

void AudioManager::GameStartVoice() {
    if (soundIsOn) {
        PlayLine(kGameStartVoiceLines,
                 PickVoiceLine(gameStartVoiceLength, gameStartVoiceLastNumber));
    }
}

void AudioManager::GameOverVoice() {
    // The check comes before the pick, so a muted call neither draws a number nor changes the
    // remembered line.
    if (soundIsOn) {
        PlayLine(kGameOverVoiceLines, PickVoiceLine(gameOverVoiceLenght, gameOverVoiceLastNumber));
    }
}

void AudioManager::RoundVoice() {
    if (!soundIsOn) {
        return;
    }
    // About half the calls stay silent, and those leave the two remembered lines as they were.
    if (platform::Random::Range(0, 2) != 0) {
        return;
    }
    int candidate = 0;
    // Needs a third line to avoid the last two; with fewer the loop could never end.
    while ((candidate == roundVoiceLastNumber || candidate == roundVoiceLast2Number) &&
           roundVoiceLength >= 2) {
        candidate = platform::Random::Range(0, roundVoiceLength + 1);
    }
    // Shift before overwriting, or both fields would hold the new line. From 0 and 0, picks of 4
    // and then 2 leave 2 and 4 remembered; the next spoken line is 0, without a draw.
    roundVoiceLast2Number = roundVoiceLastNumber;
    roundVoiceLastNumber = candidate;
    PlayLine(kRoundVoiceLines, candidate);
}

}  // namespace skyvolley
