/*
 * Runs the four in-game skills: a use passes its guards, pays in coins, starts its effect, closes
 * the panel and logs an event. When the balance is below the price, the skill number is stored and
 * a rewarded video is asked for; on the reward, AdManager calls back, the price is credited and
 * the same use method runs again from its guards. Skills 1 to 3 share one guard-and-pay step,
 * while skill 4 has its own because it needs no block on screen. The flag skillUsedRound in
 * ObjectDestroyer, set at payment, turns further uses away while it stays set.
 */
#include "progression/SkillManager.h"

#include <limits>
#include <string>
#include <vector>

#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "progression/CameraShake.h"
#include "progression/CannonController.h"
#include "progression/ScoreManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

using platform::Vector3;

// A skill-3 strike and a skill-2 ball take every point a block has.
constexpr int kWholeBlock = std::numeric_limits<int>::max();
// Skill 1 multiplies the active cannon's damage by this: a cannon of damage 5 takes 10 points from
// each block struck.
constexpr int kStrikeDamageFactor = 2;

constexpr float kLightFlashSeconds = 0.1f;
constexpr float kNextRoundCheckSeconds = 0.15f;
constexpr float kShakeSeconds = 0.2f;
constexpr float kShakeMagnitude = 0.03f;

constexpr float kSkill1ParticleSeconds = 3.0f;
constexpr float kSkill2ParticleSeconds = 1.0f;
constexpr float kSkill4ParticleSeconds = 1.0f;
// Skill 2's ball and its burst start at this height of the field, at an x from -2 to 2.
constexpr float kSkill2Height = 10.0f;
constexpr int kSkill2MinX = -2;
constexpr int kSkill2MaxX = 2;
// The skill-4 badge grows in from a tenth of its size after a short pause.
constexpr float kBadgeStartScale = 0.1f;
constexpr float kBadgeGrowDelay = 0.5f;
constexpr float kBadgeGrowSeconds = 0.5f;
// The badge's burst sits far in front of the interface plane.
constexpr Vector3 kSkill4ParticleOffset{0.0f, 0.0f, -6000.0f};

// Indexed by skill number minus 1, so the order must follow the skills.
constexpr const char* kSkillEvents[] = {"skill_bir_kullanildi", "skill_iki_kullanildi",
                                        "skill_uc_kullanildi", "skill_dort_kullanildi"};

// Takes 1 to 4 only; any other number would read outside the event table.
void LogSkillEvent(int skill) {
    Analytics::LogEvent(kSkillEvents[skill - 1]);
}

// The price tag's figure: the first rich text label among its children.
platform::Label* FirstRichText(const platform::GameObject& tag) {
    std::vector<platform::Label*> labels;
    tag.GetComponentsInChildren(labels, true);
    for (platform::Label* label : labels) {
        if (label->richText) {
            return label;
        }
    }
    // No rich text label is a valid case: the caller then leaves the tag's text as it is.
    return nullptr;
}

}  // namespace

int SkillManager::PriceOf(int skill) const {
    switch (skill) {
        case 1:
            return Skill1Price;
        case 2:
            return Skill2Price;
        case 3:
            return Skill3Price;
        case 4:
            return Skill4Price;
        default:
            return 0;
    }
}

// Returns nullptr when effects are switched off, so a caller that wants to adjust the burst must
// test the result first. The destruction is scheduled here, and callers need not clean up.
platform::GameObject* SkillManager::PlayBurst(const platform::Template& effect, Vector3 position,
                                              platform::GameObject* parent, float seconds) {
    if (!DatabaseHelper::EffectsOpen()) {
        return nullptr;
    }
    platform::GameObject& burst = scene().Instantiate(effect, position, {}, parent);
    scene().Destroy(burst, seconds);
    return &burst;
}

platform::GameObject* SkillManager::Pool() const {
    return &*gameManager->gameObjectPool;
}

// The skill number must be stored before the video is shown, because it is all that tells
// UseSkillWithRewardedAd which skill the reward is for. No coins move here.
void SkillManager::AskForSkillVideo(int skill) {
    GameManager::skillButtonPressed = true;
    StartCoroutine(gameManager->SkillButtonPressedColdown());
    scene().RequireObjectOfType<Control>("SkillManager").touching = false;
    skillManagerRequestRewardSkill = skill;
    adManager->ShowAdmobSkillRewardVideo();
}

// The guards come before the price test, so a strike that could not be used now neither costs
// coins nor sends the player to a video. A false result means that nothing was paid, and the
// caller must start no effect.
bool SkillManager::PayForStrike(int skill) {
    if (objectDestroyer->skillUsedRound || !gameManager->CheckScreenHasObtackle()) {
        return false;
    }
    const int price = PriceOf(skill);
    if (DatabaseHelper::GetCoin() < price) {
        AskForSkillVideo(skill);
        LogSkillEvent(skill);
        return false;
    }
    DatabaseHelper::AddCoin(-price);
    scoreManager->UpdateTokenText();
    // Set together with the payment, before the caller starts its effect, so a second strike in
    // the same round stops at the guard above.
    objectDestroyer->skillUsedRound = true;
    return true;
}

// Must run after the payment: the price and video tags are worked out from the balance that is
// left.
void SkillManager::CloseSkillsPanel() {
    gameManager->InGameSkillsButton();
    skillButton->interactable = false;
    ArrangeSkillButtonPriceUIStatus();
}

// LightNormal sets the fixed rest intensity instead of restoring the value found here, so a flash
// that starts during another one still ends at rest.
void SkillManager::FlashLight() {
    directionalLight->intensity = kFlashIntensity;
    StartCoroutine(LightNormal());
}

void SkillManager::StrikeBlocksOnScreen(int damage) {
    // Bursting blocks leave the pool while they are struck; the list was taken before.
    for (Obstacle* block : gameManager->GetInScreenObtackles()) {
        // An entry can be null or already on its way out by the time the loop reaches it; such a
        // block takes no further damage.
        if (block != nullptr && !block->isDestroying()) {
            block->Damage(damage);
        }
    }
}

void SkillManager::UseSkill1() {
    if (!PayForStrike(1)) {
        return;
    }
    audioManager->Skill1Sound();
    PlayBurst(skill1Particle, {}, Pool(), kSkill1ParticleSeconds);
    FlashLight();
    const int cannonDamage = cannonController->GetActiveCannon().CannonDamage;
    StrikeBlocksOnScreen(kStrikeDamageFactor * cannonDamage);
    // The check is delayed and does not assume an empty screen, since blocks with more points than
    // the damage survive this strike.
    StartCoroutine(CheckScreenObtacklesAndNextRound());
    CloseSkillsPanel();
    LogSkillEvent(1);
}

// Strikes no block directly and starts no next-round check, unlike skills 1 and 3; its work is
// left to the ball it puts into the pool.
void SkillManager::UseSkill2() {
    if (!PayForStrike(2)) {
        return;
    }
    audioManager->Skill2Sound();
    PlayBurst(skill2Particle, {0.0f, kSkill2Height, 0.0f}, Pool(), kSkill2ParticleSeconds);
    // The upper bound is exclusive, hence the 1 added: Range(-2, 3) yields -2, -1, 0, 1 or 2.
    const auto x = static_cast<float>(platform::Random::Range(kSkill2MinX, kSkill2MaxX + 1));
    scene().Instantiate(bulletSkill2, {x, kSkill2Height, 0.0f}, {}, Pool());
    CloseSkillsPanel();
    LogSkillEvent(2);
}

void SkillManager::UseSkill3() {
    if (!PayForStrike(3)) {
        return;
    }
    audioManager->Skill3Sound();
    FlashLight();
    cameraShake->StartCoroutine(cameraShake->Shake(kShakeSeconds, kShakeMagnitude));
    StrikeBlocksOnScreen(kWholeBlock);
    StartCoroutine(CheckScreenObtacklesAndNextRound());
    CloseSkillsPanel();
    LogSkillEvent(3);
}

// Repeats the guard and payment of PayForStrike without its test for blocks on screen, because
// this skill lasts over several rounds and strikes nothing at once.
void SkillManager::UseSkill4() {
    if (objectDestroyer->skillUsedRound) {
        return;
    }
    if (DatabaseHelper::GetCoin() < Skill4Price) {
        AskForSkillVideo(4);
        LogSkillEvent(4);
        return;
    }
    DatabaseHelper::AddCoin(-Skill4Price);
    scoreManager->UpdateTokenText();
    audioManager->Skill4Sound();
    // The count is set, not added to: with 3 rounds left, another use gives 10, not 13.
    Skill4IsActiveRound = kSkill4Rounds;
    platform::GameObject& badge = *gameManager->skill4IsActiveImage;
    badge.SetActive(true);
    badge.SetLocalScale(Vector3::One() * kBadgeStartScale);
    // Starts from the small scale set just above: the badge stays at 0.1 for half a second, then
    // reaches full size one second after the use.
    scene().tweens().Scale(badge, 1.0f, kBadgeGrowSeconds).SetDelay(kBadgeGrowDelay);
    // The badge's count is the label under it, when its look has one.
    if (auto* label = badge.GetComponentInChildren<platform::Label>()) {
        label->SetText(std::to_string(Skill4IsActiveRound));
    }
    objectDestroyer->skillUsedRound = true;
    gameManager->InGameSkillsButton();
    skillButton->interactable = false;
    skill4Button->interactable = false;
    // The burst is a child of the badge, so its offset is set as a local position once it exists.
    // With effects off there is no burst to move.
    if (platform::GameObject* burst =
            PlayBurst(skill4Particle, {}, &badge, kSkill4ParticleSeconds)) {
        burst->SetLocalPosition(kSkill4ParticleOffset);
    }
    ArrangeSkillButtonPriceUIStatus();
    LogSkillEvent(4);
}

// Crediting first lets the normal use method pass its own price test. With 10 coins and a price of
// 50, the balance goes to 60 and the skill takes it back to 10.
void SkillManager::UseSkillWithRewardedAd() {
    const int skill = skillManagerRequestRewardSkill;
    if (skill >= 1 && skill <= 4) {
        // The video pays the price; the skill spends it again as it fires. Should its guard
        // stop it, the coins stay with the player.
        DatabaseHelper::AddCoin(PriceOf(skill));
        switch (skill) {
            case 1:
                UseSkill1();
                break;
            case 2:
                UseSkill2();
                break;
            case 3:
                UseSkill3();
                break;
            default:
                UseSkill4();
                break;
        }
    }
    // Cleared even when the skill's guard stopped it, so a reward that arrives without a new
    // request finds 0, which is out of range, and credits nothing.
    skillManagerRequestRewardSkill = 0;
}

// Shows exactly one of the two tags per skill. It has to be called again after the balance
// changes, as nothing here watches the coins.
void SkillManager::ArrangeSkillButtonPriceUIStatus() {
    const int coin = DatabaseHelper::GetCoin();
    const std::array<platform::GameObject*, 4> priceTags{&*skill1PriceUI, &*skill2PriceUI,
                                                         &*skill3PriceUI, &*skill4PriceUI};
    const std::array<platform::GameObject*, 4> videoTags{&*skill1WatchAdUI, &*skill2WatchAdUI,
                                                         &*skill3WatchAdUI, &*skill4WatchAdUI};
    for (int skill = 1; skill <= 4; ++skill) {
        platform::GameObject* priceTag = priceTags[static_cast<std::size_t>(skill - 1)];
        platform::GameObject* videoTag = videoTags[static_cast<std::size_t>(skill - 1)];
        // A balance equal to the price is enough, matching the use methods, which turn to the
        // video only below the price.
        const bool affordable = coin >= PriceOf(skill);
        priceTag->SetActive(affordable);
        videoTag->SetActive(!affordable);
        if (affordable) {
            if (auto* label = FirstRichText(*priceTag)) {
                label->SetText(std::to_string(PriceOf(skill)));
            }
        }
    }
}

platform::Routine SkillManager::LightNormal() {
    co_await platform::WaitForSeconds{kLightFlashSeconds};
    directionalLight->intensity = kRestIntensity;
}

platform::Routine SkillManager::CheckScreenObtacklesAndNextRound() {
    co_await platform::WaitForSeconds{kNextRoundCheckSeconds};
    // A game left for the start screen within the wait has no round to change.
    const bool playing = gameManager->gameStart && !gameManager->gameIsOver;
    // The screen is looked at only after the wait, so a block still there at that moment keeps the
    // current round going.
    if (playing && !gameManager->CheckScreenHasObtackle()) {
        objectDestroyer->NextRound();
    }
}

}  // namespace skyvolley
