#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace skyvolley {

// The sound component's audio sources, in the order it declares them. Each source plays the
// clip of the same name from the game's sound folder ("coinSound" plays coinSound.ogg).
#define SKYVOLLEY_SOUND_SOURCES(X) \
    X(backgroundMusic)             \
    X(coinSound)                   \
    X(scoreSound)                  \
    X(deathSound)                  \
    X(buttonClickSound)            \
    X(skinSwitchSound)             \
    X(skinSwitchPanelSound)        \
    X(notEnoughTokenSound)         \
    X(objackleDestroyedSound1)     \
    X(objackleDestroyedSound2)     \
    X(objackleDestroyedSound3)     \
    X(castleImpactSound)           \
    X(chestOpenSound)              \
    X(plusBulletImpactSound)       \
    X(collectGemSound)             \
    X(skill1Sound)                 \
    X(skill2Sound)                 \
    X(skill3Sound)                 \
    X(skill4Sound)                 \
    X(skillPanelOpenSound)         \
    X(mapPanelSound)               \
    X(mapChangeSound)              \
    X(heroAreYouReadyVoice)        \
    X(heroAttackVoice)             \
    X(heroAwesomeVoice)            \
    X(heroBomBabySound)            \
    X(heroBrawoVoice)              \
    X(heroByeByeVoice)             \
    X(heroCoinsSound)              \
    X(heroDestroyItVoice)          \
    X(heroEasyVoice)               \
    X(heroFireVoice)               \
    X(heroDestroyItNowVoice)       \
    X(heroGameOverVoice)           \
    X(heroGreatJobVoice)           \
    X(heroGrowlVoice)              \
    X(heroIdontLikeThisVoice)      \
    X(heroILoveYouVoice)           \
    X(heroIncomingVoice)           \
    X(heroInterestingVoice)        \
    X(heroLaughtVoice)             \
    X(heroLovelyVoice)             \
    X(heroNoVoice)                 \
    X(heroNowTryThisVoice)         \
    X(heroOhVoice)                 \
    X(heroOkeyVoice)               \
    X(heroOneShotOneKillVoice)     \
    X(heroOopsVoice)               \
    X(heroPerfectVoice)            \
    X(heroThisIsTooEasyVoice)      \
    X(heroWelcomeVoice)            \
    X(heroWhatVoice)               \
    X(heroWoawVoice)               \
    X(heroYeahVoice)               \
    X(heroDestroyThemVoice)

#define SKYVOLLEY_SOUND_SOURCE_ENUM(name) name,
enum class SoundSource : std::size_t { SKYVOLLEY_SOUND_SOURCES(SKYVOLLEY_SOUND_SOURCE_ENUM) };
#undef SKYVOLLEY_SOUND_SOURCE_ENUM

#define SKYVOLLEY_SOUND_SOURCE_NAME(name) #name,
inline constexpr std::array kSoundSourceNames{SKYVOLLEY_SOUND_SOURCES(SKYVOLLEY_SOUND_SOURCE_NAME)};
#undef SKYVOLLEY_SOUND_SOURCE_NAME

inline constexpr std::size_t kSoundSourceCount = kSoundSourceNames.size();

constexpr std::string_view SoundSourceName(SoundSource source) {
    return kSoundSourceNames[static_cast<std::size_t>(source)];
}

// The hero's lines are the sources whose names begin with "hero"; they play on channels of
// their own so that no burst of effects cuts one off.
constexpr bool IsVoice(SoundSource source) {
    return SoundSourceName(source).starts_with("hero");
}

}  // namespace skyvolley
