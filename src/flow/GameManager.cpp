#include "flow/GameManager.h"

#include <numeric>
#include <optional>
#include <sstream>
#include <string>

#include "flow/AnimationManager.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameManagerHelpers.h"
#include "flow/GameRules.h"
#include "flow/GeneralHelper.h"
#include "flow/RunKeeper.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"
#include "progression/MapManager.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "services/PlayGames.h"
#include "sound/AudioManager.h"

namespace skyvolley {
using namespace game_manager_detail;
namespace {

constexpr std::string_view kHighScoreKey = "HighScore";
constexpr int kAllCannonsCount = 16;
constexpr int kReviewLaunch = 10;
constexpr float kFirstRoundDelaySeconds = 1.0f;
constexpr float kSkyDegreesPerSecond = 2.0f;

void MakeInteractable(platform::GameObject* object) {
    if (object == nullptr) {
        return;
    }
    if (auto* button = object->GetComponent<platform::Button>()) {
        button->interactable = true;
    }
}

// "+12 coins   +3 gems"
std::string EarningsLine(int coins, int gems) {
    std::ostringstream line;
    line << '+' << coins << " coins   +" << gems << " gems";
    return line.str();
}

int StoredHighScore() {
    return platform::Prefs::GetInt(kHighScoreKey, 0);
}

}  // namespace

void GameManager::ResetStatics() {
    gamePaused = false;
    skillButtonPressed = false;
    mapButtonPressed = false;
    networkConnected = false;
    defaultTimeScale = fixed::kNormalTimeScale;
}

// ---- the components this one drives ----

Control* GameManager::Aiming() const {
    return controlManager != nullptr ? controlManager : scene().FindObjectOfType<Control>();
}

Spawner* GameManager::Rows() const {
    return spawnManager != nullptr ? spawnManager : scene().FindObjectOfType<Spawner>();
}

AudioManager* GameManager::Audio() const {
    return scene().FindObjectOfType<AudioManager>();
}

ScoreManager* GameManager::Score() const {
    return scene().FindObjectOfType<ScoreManager>();
}

ObjectDestroyer* GameManager::Catcher() const {
    return scene().FindObjectOfType<ObjectDestroyer>();
}

MapManager* GameManager::Maps() const {
    return mapManager != nullptr ? mapManager->GetComponent<MapManager>() : nullptr;
}

SkinManager* GameManager::Shop() const {
    return scene().FindObjectOfType<SkinManager>();
}

SkillManager* GameManager::Skills() const {
    return scene().FindObjectOfType<SkillManager>();
}

AnimationManager* GameManager::Animations() const {
    return scene().FindObjectOfType<AnimationManager>();
}

AdManager* GameManager::Ads() const {
    return scene().FindObjectOfType<AdManager>();
}

PlayGames* GameManager::GameServices() const {
    return scene().FindObjectOfType<PlayGames>();
}

RunKeeper* GameManager::Keeper() const {
    return scene().FindObjectOfType<RunKeeper>();
}

std::string GameManager::UiText(std::string_view entry) const {
    return localization != nullptr ? localization->Get("UI", entry) : std::string(entry);
}

void GameManager::SetAiming(bool enabled) {
    Enable(Aiming(), enabled);
}

void GameManager::ClearAimingTouch() {
    if (Control* aiming = Aiming()) {
        aiming->touching = false;
    }
}

void GameManager::ResetSkill4() {
    SkillManager::Skill4IsActiveRound = 0;
    Show(skill4IsActiveImage, false);
}

// ---- start of the scene ----

void GameManager::Start() {
    time().SetTimeScale(defaultTimeScale);
    if (deletePrefData) {
        platform::Prefs::DeleteAll();
    }
    if (addAllCannons) {
        // On a first launch (or right after the erase above) there is no record to give the
        // cannons to yet; the first-login record is made first so the switch works then too.
        DatabaseHelper::CheckFirstLogin();
        DatabaseHelper::ChangeUserModel([](UserModel& record) {
            record.HaveCannons.resize(kAllCannonsCount);
            std::iota(record.HaveCannons.begin(), record.HaveCannons.end(), 1);
        });
    }
    if (spawnManager == nullptr) {
        spawnManager = scene().FindObjectOfType<Spawner>();
    }
    DatabaseHelper::CheckFirstLogin();
    if (PlayGames* services = GameServices()) {
        services->AddScoreToLeaderboard(StoredHighScore());
    }
    if (ScoreManager* score = Score()) {
        score->UpdateTokenText();
    }
    StartPanelActivation();
    AudioCheck();
    if (AudioManager* audio = Audio()) {
        audio->PlayBackgroundMusic();
    }
    ArrangeEffectsActiveOrPassive();
    DatabaseHelper::IncrementSessionCount();
    if (DatabaseHelper::GetSessionCount() == kReviewLaunch) {
        ShowInAppRewiew();
    }
}

void GameManager::Update() {
    // The record is read every frame on purpose: the sky switch takes effect the moment the
    // player changes it.
    if (gameStart && StoredRecord().Background3d) {
        skyRotation = kSkyDegreesPerSecond * static_cast<float>(time().time());
    }
}

void GameManager::ShowInAppRewiew() {
    if (!inAppRewiewManager) {
        platform::Log::Line("review: no review-flow template is set; the prompt is skipped");
        return;
    }
    scene().Instantiate(inAppRewiewManager, platform::Vector3{});
}

// ---- start screen and clearing ----

void GameManager::StartPanelActivation() {
    Initialize();
    Show(startPanel, true);
    Show(endPanel, false);
    Show(cannonsPanel, false);
    Show(shopPanel, false);
    Show(pausedPanel, false);
    Show(settingsPanel, false);
    Show(gameBackgroundImage, true);
    ClearGame();
    HighScoreCheck();
    if (Control* aiming = Aiming()) {
        aiming->FixCannonPosition();
    }
    if (RunKeeper* keeper = Keeper()) {
        keeper->OfferContinue();
    }
}

void GameManager::Initialize() {
    ShowBallCounter(false);
    Enable(scoreText, false);
    Enable(bestScoreText, false);
    Show(pauseButton, false);
    Show(inGameSkillsButton, false);
    Show(inGameMapButton, false);
    SetAiming(false);
}

std::function<void()> GameManager::ForThisGame(std::function<void()> action) {
    return [manager = platform::Ref<GameManager>(this), game = currentGame_,
            action = std::move(action)] {
        const GameManager* current = manager.Get();
        if (current != nullptr && current->IsCurrentGame(game)) {
            action();
        }
    };
}

std::function<void()> GameManager::ForThisGame(const platform::Scene& scene,
                                               std::function<void()> action) {
    GameManager* manager = scene.FindObjectOfType<GameManager>();
    return manager != nullptr ? manager->ForThisGame(std::move(action)) : std::move(action);
}

void GameManager::ClearGame() {
    // From here on, whatever the game being cleared left pending belongs to a past game.
    ++currentGame_;
    if (Control* aiming = Aiming()) {
        Show(aiming->speedButton, false);
        aiming->tempBallCount = 1;
        aiming->totalBallCount = 1;
        aiming->countOfBalls = 1;
        aiming->UpdateBallCounterText();
        aiming->UpdateBalls();
        // Every game begins closed, whatever the last one left behind: aiming opens only at the
        // first round change, and no shot of an abandoned volley is still to come.
        aiming->canShoot = false;
        aiming->CancelInvoke("Shoot");
    }
    Show(pauseButton, false);
    Show(inGameSkillsButton, false);
    Show(inGameMapButton, false);
    Show(trajectory, false);
    Enable(scoreText, false);
    Enable(bestScoreText, false);
    gameIsOver = false;
    ScoreManager* score = Score();
    if (score != nullptr) {
        score->score = 0;
        score->coinsThisGame = 0;
        score->gemsThisGame = 0;
    }
    MapManager::currentActiveStepIndex = -1;
    if (MapManager* maps = Maps()) {
        maps->CheckMapChange(false);
    }
    if (score != nullptr) {
        score->ClearScoreText();
    }
    ClearObjectPool();
    if (Spawner* rows = Rows()) {
        rows->CancelInvoke();
    }
    ObjectDestroyer* catcher = Catcher();
    if (catcher != nullptr) {
        catcher->CancelInvoke();
        catcher->roundCounterer = 0;
        catcher->volleyEndedAfterGameOver = false;
    }
    gameStart = false;
    Enable(highScoreText, true);
    if (SkinManager* shop = Shop()) {
        shop->CheckForBuy();
    }
    Show(reviveButton, true);
}

void GameManager::ClearObjectPool() {
    if (gameObjectPool == nullptr) {
        return;
    }
    // A copy: the list is the pool's own, and destroying must not pull it from under the loop.
    const std::vector<platform::GameObject*> children = gameObjectPool->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        scene().Destroy(**child);
    }
}

// ---- a game ----

void GameManager::StartButton() {
    // A fresh game replaces the one that was kept.
    ForgetStoredRun();
    bestBeforeThisGame_ = StoredHighScore();
    ShowBallCounter(true);
    ResetSkill4();
    MakeInteractable(skill4Button);
    DatabaseHelper::IncrementPlayCount();
    ArrangeSpawnerFrequencies();
    ShowPlayScreen();
    if (Spawner* rows = Rows()) {
        rows->Spawn();
    }
    SetAiming(true);
    if (ObjectDestroyer* catcher = Catcher()) {
        catcher->Invoke("NextRound", kFirstRoundDelaySeconds);
    }
    const int playCount = DatabaseHelper::GetPlayCount();
    if (playCount == 1) {
        if (AnimationManager* animations = Animations()) {
            animations->TutSwipeAnim();
        }
    }
    if (AdManager* ads = Ads()) {
        ads->RequestInterstitial();
    }
    Analytics::LogEvent("oyunu_baslatti", "OynamaSayisi", playCount);
}

void GameManager::ContinueButton() {
    RunKeeper* keeper = Keeper();
    std::optional<SavedRun> run = keeper != nullptr ? keeper->TakeRunToContinue() : std::nullopt;
    if (!run) {
        // It was set aside as it was read: the start screen offers PLAY alone now.
        if (keeper != nullptr) {
            keeper->OfferContinue();
        }
        return;
    }
    // The stored game ran at the normal scale at its round change, whatever the start screen
    // was left with.
    time().SetTimeScale(defaultTimeScale);
    bestBeforeThisGame_ = run->bestBeforeThisGame;
    ShowBallCounter(true);
    ShowPlayScreen();
    SetAiming(true);
    if (AdManager* ads = Ads()) {
        ads->RequestInterstitial();
    }
    Analytics::LogEvent("oyuna_devam_edildi", "RoundSayisi", run->roundCounterer);
    keeper->Rebuild(*run);
    // The finger that pressed CONTINUE lifts right over the open field; as with revive, that
    // touch must not fire a volley.
    gamePaused = true;
    StartCoroutine(GamePlay());
}

// The play screen of a game starting or going on: everything but the field and the counters.
void GameManager::ShowPlayScreen() {
    gameStart = true;
    gamePaused = false;
    Show(pauseButton, true);
    Enable(scoreText, true);
    Enable(bestScoreText, true);
    if (StoredRecord().Background3d) {
        Show(gameBackgroundImage, false);
    }
    if (bestScoreText != nullptr) {
        bestScoreText->text =
            UiText("UIBest") + ": " + GeneralHelper::FormatNumber(StoredHighScore());
    }
    Show(startPanel, false);
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
        audio->GameStartVoice();
    }
}

void GameManager::ForgetStoredRun() {
    if (RunKeeper* keeper = Keeper()) {
        keeper->Forget();
    }
}

void GameManager::ArrangeSpawnerFrequencies() {
    Spawner* rows = Rows();
    if (rows == nullptr) {
        return;
    }
    rows->difficultLevel = rules.DifficultyFor(DatabaseHelper::GetPlayCount());
}

void GameManager::EndPanelActivation() {
    gameIsOver = true;
    if (AudioManager* audio = Audio()) {
        audio->GameOverVoice();
    }
    if (ObjectDestroyer* catcher = Catcher()) {
        catcher->skillUsedRound = false;
    }
    if (Spawner* rows = Rows()) {
        rows->CancelInvoke();
    }
    SetAiming(false);
    Show(startPanel, false);
    Show(endPanel, true);
    Show(cannonsPanel, false);
    Show(shopPanel, false);
    Show(pausedPanel, false);
    Enable(scoreText, false);
    Enable(bestScoreText, false);
    if (endScoreText != nullptr && scoreText != nullptr) {
        endScoreText->text = scoreText->text;
    }
    Show(pauseButton, false);
    Show(inGameSkillsButton, false);
    Show(inGameMapButton, false);
    HighScoreCheck();
    ShowEndSummary();
}

// The count's labels are switched, not their objects: the pickups' markers find the total by
// its name, which finds active objects only.
void GameManager::ShowBallCounter(bool visible) {
    if (ballCounter == nullptr) {
        return;
    }
    std::vector<platform::Label*> labels;
    ballCounter->GetComponentsInChildren(labels);
    for (platform::Label* label : labels) {
        label->SetEnabled(visible);
    }
}

// Behind the end panel nothing of the play is left to aim with or count; on it, a new best
// gets its moment and the game's earnings their line.
void GameManager::ShowEndSummary() {
    Show(trajectory, false);
    ShowBallCounter(false);
    const ScoreManager* score = Score();
    Show(newBestText, score != nullptr && score->score > bestBeforeThisGame_);
    if (endEarningsText != nullptr && score != nullptr) {
        endEarningsText->SetText(EarningsLine(score->coinsThisGame, score->gemsThisGame));
    }
}

void GameManager::HighScoreCheck() {
    const ScoreManager* score = Score();
    if (score != nullptr && StoredHighScore() < score->score) {
        // Checked again inside the write, so another copy's higher score is never lowered.
        platform::Prefs::Transaction([best = score->score] {
            if (StoredHighScore() < best) {
                platform::Prefs::SetInt(kHighScoreKey, best);
            }
        });
        if (PlayGames* services = GameServices()) {
            services->AddScoreToLeaderboard(score->score);
        }
    }
    const std::string best = UiText("UIBest");
    const int highScore = StoredHighScore();
    if (highScoreText != nullptr) {
        highScoreText->text = GeneralHelper::FormatNumber(highScore);
    }
    if (endHighScoreText != nullptr) {
        endHighScoreText->text = best + ": " + std::to_string(highScore);
    }
}

void GameManager::Revive() {
    Analytics::LogEvent("izle_devamet_basti");
    AdManager* ads = Ads();
    if (ads == nullptr || !ads->rewardBasedVideoAd.IsLoaded()) {
        return;
    }
    ads->rewardBasedVideoAd.Show();
    // Play goes on at once; the video's reward arrives on its own later.
    gameIsOver = false;
    Show(endPanel, false);
    Show(reviveButton, false);
    Show(pauseButton, true);
    Enable(scoreText, true);
    Enable(bestScoreText, true);
    Enable(highScoreText, true);
    SetAiming(true);
    ShowBallCounter(true);
    if (Control* aiming = Aiming(); aiming != nullptr && aiming->canShoot) {
        Show(trajectory, true);  // the game was lost between volleys
    }
    ReopenAimingAfterRevive();
    // The finger that pressed revive lifts right after; like the resume button's, that touch
    // must not fire a volley at whatever angle the lost game left.
    gamePaused = true;
    StartCoroutine(GamePlay());
}

// A volley that came back after the loss ended no round: the rows stayed where the loss left
// them. The revived game fires its next volley at them as they are.
void GameManager::ReopenAimingAfterRevive() {
    ObjectDestroyer* catcher = Catcher();
    Control* aiming = Aiming();
    if (catcher == nullptr || aiming == nullptr || !catcher->volleyEndedAfterGameOver) {
        return;
    }
    catcher->volleyEndedAfterGameOver = false;
    aiming->CanShootAgain();
    aiming->UpdateBalls();
    aiming->UpdateBallCounterText();
}

void GameManager::RestartButton() {
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
    ForgetStoredRun();
    StartPanelActivation();
    AudioCheck();
    Analytics::LogEvent("yeniden_oynandi");
}

void GameManager::HomeButton() {
    time().SetTimeScale(defaultTimeScale);
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
    ForgetStoredRun();
    StartPanelActivation();
    AudioCheck();
    MakeInteractable(inGameSkillsButton);
    MakeInteractable(inGameMapButton);
    ResetSkill4();
    Analytics::LogEvent("pause_home_basti");
}

platform::Routine GameManager::GamePlay() {
    co_await platform::WaitForSeconds{kTouchGuardSeconds};
    gamePaused = false;
}

// ---- blocks on screen ----

void GameManager::CollectOnScreen(const platform::GameObject& object,
                                  std::vector<Obstacle*>& out) const {
    if (!object.activeSelf() || object.isDestroying()) {
        return;
    }
    for (const auto& component : object.components()) {
        auto* block = dynamic_cast<Obstacle*>(component.get());
        if (block != nullptr && !block->isDestroying() &&
            object.position().y >= fixed::kOnScreenMinY) {
            out.push_back(block);
        }
    }
    for (const platform::GameObject* child : object.children()) {
        CollectOnScreen(*child, out);
    }
}

std::vector<Obstacle*> GameManager::GetInScreenObtackles() const {
    std::vector<Obstacle*> blocks;
    if (gameObjectPool != nullptr) {
        CollectOnScreen(*gameObjectPool, blocks);
    }
    return blocks;
}

bool GameManager::CheckScreenHasObtackle() const {
    return !GetInScreenObtackles().empty();
}

}  // namespace skyvolley
