#include "flow/RunKeeper.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/GeneralHelper.h"
#include "flow/RunCredits.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"
#include "playfield/UpMovement.h"
#include "progression/MapManager.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

// The field settles within the rise of a round change (0.7 s, and the second start of the
// same rise a frame later); the round voice draws its line from the random source after its
// own wait, so a run is taken only well after that draw (updates run before routines in a
// frame), or the continued game would draw it again.
constexpr float kSettleSeconds = ObjectDestroyer::kRoundVoiceDelay + 0.1f;

const Obstacle* BlockOf(const platform::GameObject& root) {
    return root.GetComponentInChildren<Obstacle>();
}

// A chest or pickup stands where it is put, unless it was still to make its first rise.
void RestoreMover(platform::GameObject& object, const SavedRun::FieldObject& stored) {
    auto* mover = object.GetComponent<UpMovement>();
    if (mover != nullptr && !stored.fresh) {
        mover->RestoreAtRest();
    }
}

}  // namespace

// ---- keeping the run ----

void RunKeeper::Start() {
    control->beforeVolley = [keeper = platform::Ref<RunKeeper>(this)] {
        if (RunKeeper* self = keeper.Get()) {
            self->StoreBeforeTheVolley();
        }
    };
}

void RunKeeper::Update() {
    if (gameManager->gameIsOver && stored_) {
        Forget();  // lost: a revive stores the game again at its next round change
    }
    WatchRoundChanges();
}

void RunKeeper::WatchRoundChanges() {
    const int round = objectDestroyer->roundCounterer;
    if (!gameManager->gameStart || gameManager->gameIsOver) {
        seenRound_ = round;
        storePending_ = false;
        return;
    }
    if (round != seenRound_) {
        seenRound_ = round;
        storePending_ = true;
        roundChangedAt_ = time().time();
    }
    if (storePending_ && time().time() - roundChangedAt_ >= kSettleSeconds && FieldAtRest()) {
        storePending_ = false;
        StoreRun();
    }
}

void RunKeeper::StoreBeforeTheVolley() {
    WatchRoundChanges();  // a round change of this very frame is seen too
    if (storePending_ && OnlyFieldObjects()) {
        storePending_ = false;
        StoreRun();
    }
}

bool RunKeeper::OnlyFieldObjects() const {
    for (const platform::GameObject* child : gameObjectPool->children()) {
        if (!child->isDestroying() && BlockOf(*child) == nullptr &&
            child->GetComponent<UpMovement>() == nullptr) {
            return false;  // a ball or a skill's effect: the round is not over yet
        }
    }
    return true;
}

bool RunKeeper::FieldAtRest() const {
    if (!control->canShoot || !OnlyFieldObjects()) {
        return false;
    }
    for (const platform::GameObject* child : gameObjectPool->children()) {
        if (child->isDestroying()) {
            continue;
        }
        if (const Obstacle* block = BlockOf(*child)) {
            if (!block->AtRest()) {
                return false;
            }
        } else if (const auto* mover = child->GetComponent<UpMovement>();
                   mover != nullptr && !mover->AtRest()) {
            return false;
        }
    }
    return true;
}

SavedRun RunKeeper::Capture() const {
    SavedRun run;
    for (const platform::GameObject* child : gameObjectPool->children()) {
        if (child->isDestroying()) {
            continue;
        }
        SavedRun::FieldObject object;
        object.x = child->position().x;
        object.y = child->position().y;
        const auto* mover = child->GetComponent<UpMovement>();
        if (const Obstacle* block = BlockOf(*child)) {
            object.kind = SavedRun::Kind::Block;
            object.fresh = !block->Started();
            object.y = block->Started() ? block->RestingY() : object.y;
            object.hp = block->hp;
            object.gemType = block->gemType;
            object.mapTemplate = block->mapTemplate;
            object.hpText = block->hpText->text;
        } else if (mover == nullptr || mover->Taken()) {
            continue;
        } else if (child->CompareTag("Token") || child->CompareTag("PowerUp")) {
            object.kind =
                child->CompareTag("Token") ? SavedRun::Kind::Chest : SavedRun::Kind::Pickup;
            object.fresh = !mover->Started();
            object.y = mover->Started() ? mover->RestingY() : object.y;
        } else {
            continue;
        }
        run.objects.push_back(std::move(object));
    }
    run.countOfBalls = control->countOfBalls;
    run.aimAngle = control->gameObject().eulerAngles().z;
    run.score = scoreManager->score;
    run.roundCounterer = objectDestroyer->roundCounterer;
    run.skillUsedRound = objectDestroyer->skillUsedRound;
    run.roundVoicePending = objectDestroyer->RoundVoiceDue();
    run.difficultLevel = spawner->difficultLevel;
    run.canSpawn = spawner->canSpawn;
    run.reviveUsed = !gameManager->reviveButton->activeSelf();
    run.bestBeforeThisGame = gameManager->bestBeforeThisGame();
    run.mapStep = MapManager::currentActiveStepIndex;
    run.skill4IsActiveRound = SkillManager::Skill4IsActiveRound;
    run.roundVoiceLastNumber = audioManager->roundVoiceLastNumber;
    run.roundVoiceLast2Number = audioManager->roundVoiceLast2Number;
    run.gameStartVoiceLastNumber = audioManager->gameStartVoiceLastNumber;
    run.gameOverVoiceLastNumber = audioManager->gameOverVoiceLastNumber;
    run.random = platform::Random::GetState();
    return run;
}

bool RunKeeper::StoreRun() {
    // The stored field no longer holds the chests and blocks whose coins and gems are still on
    // their way: they are credited first, so a kill before they land loses none of them (a
    // kill between the two writes leaves them credited and the run before, which replays
    // their round, rather than losing them).
    scoreManager->PayFlightsInTheAir();
    // One key, one transaction with the end of the tally of what the round before has paid: a
    // kill at any moment leaves either the run before (with what it paid, to be held back) or
    // this one, never a mixture.
    const bool written = platform::Prefs::Transaction([text = Capture().ToJson()] {
        platform::Prefs::SetString(kStoredRunKey, text);
        RunCredits::Settle();
    });
    stored_ = stored_ || written;
    return written;
}

void RunKeeper::Forget() {
    const bool givesBack = RunCredits::Read().held;
    const bool deleted = platform::Prefs::Transaction([] {
        RunCredits::GiveBack();
        platform::Prefs::DeleteKey(kStoredRunKey);
    });
    if (deleted) {
        stored_ = false;
    }
    storePending_ = false;
    if (givesBack) {
        ShowBalances();
    }
}

bool RunKeeper::HasStoredRun() const {
    return platform::Prefs::HasKey(kStoredRunKey);
}

// ---- continuing ----

void RunKeeper::OfferContinue() {
    const bool usable = TakeRunToContinue().has_value();
    stored_ = usable;
    continueButton->SetActive(usable);
    // What the record got from the run's last round before it was closed, its replay pays
    // again; without a run to replay, it stays the player's.
    const bool recordChanged = usable ? RunCredits::HoldBack() : RunCredits::GiveBack();
    if (recordChanged) {
        ShowBalances();
    }
}

void RunKeeper::ShowBalances() {
    scoreManager->UpdateTokenText();
    scene().RequireObjectOfType<SkinManager>("RunKeeper").CheckForBuy();
}

std::optional<SavedRun> RunKeeper::TakeRunToContinue() {
    if (!platform::Prefs::HasKey(kStoredRunKey)) {
        return std::nullopt;
    }
    const std::string text = platform::Prefs::GetString(kStoredRunKey);
    std::string reason;
    std::optional<SavedRun> run = SavedRun::FromJson(text, reason);
    if (run) {
        reason = WhyItDoesNotFit(*run);
        if (reason.empty()) {
            return run;
        }
    }
    SetAside(text, reason);
    return std::nullopt;
}

std::string RunKeeper::WhyItDoesNotFit(const SavedRun& run) const {
    if (run.mapStep >= mapManager->MapCount()) {
        return "map " + std::to_string(run.mapStep) + " no longer exists";
    }
    for (const SavedRun::FieldObject& object : run.objects) {
        const bool missing =
            (object.kind == SavedRun::Kind::Block &&
             (static_cast<std::size_t>(object.mapTemplate) >= spawner->obstacles.size() ||
              !spawner->obstacles[static_cast<std::size_t>(object.mapTemplate)])) ||
            (object.kind == SavedRun::Kind::Chest && !spawner->token) ||
            (object.kind == SavedRun::Kind::Pickup && !spawner->powerUp);
        if (missing) {
            return "the template of a stored object no longer exists";
        }
    }
    return {};
}

void RunKeeper::SetAside(const std::string& text, const std::string& reason) {
    std::string backup;
    for (int n = 1;; ++n) {
        backup = std::string(kSetAsidePrefix) + std::to_string(n);
        if (!platform::Prefs::HasKey(backup)) {
            break;
        }
    }
    // The run leaves its key only once its copy is safe; otherwise it stays where it is and
    // is looked at again at the next start screen.
    if (!platform::Prefs::SetString(backup, text) || !platform::Prefs::DeleteKey(kStoredRunKey)) {
        platform::Log::Line("SavedRun: the stored game cannot be continued (" + reason +
                            ") and could not be set aside; it stays under " +
                            std::string(kStoredRunKey));
        return;
    }
    stored_ = false;
    platform::Log::Line("SavedRun: the stored game cannot be continued (" + reason +
                        "); kept under " + backup + " and a fresh start offered");
}

void RunKeeper::Rebuild(const SavedRun& run) {
    RebuildField(run);
    RebuildCounters(run);
    if (run.roundVoicePending) {
        objectDestroyer->StartRoundVoice();
    }
    stored_ = true;
    storePending_ = false;
    seenRound_ = run.roundCounterer;
    RunCredits::Settle();  // what was held back is paid again as the round is replayed
    // Last: everything above may draw (sounds, looks); the game goes on from the run's draws.
    platform::Random::SetState(run.random);
}

void RunKeeper::RebuildField(const SavedRun& run) {
    platform::Scene& field = scene();
    for (const SavedRun::FieldObject& object : run.objects) {
        const platform::Vector3 position{object.x, object.y, 0.0f};
        switch (object.kind) {
            case SavedRun::Kind::Block: {
                const auto map = static_cast<std::size_t>(object.mapTemplate);
                platform::GameObject& root =
                    field.Instantiate(spawner->obstacles[map], position, {}, gameObjectPool);
                if (auto* block = root.GetComponentInChildren<Obstacle>()) {
                    block->mapTemplate = object.mapTemplate;
                    if (!object.fresh) {
                        block->RestoreAtRest(object.hp, object.gemType, object.hpText);
                    }
                }
                break;
            }
            case SavedRun::Kind::Chest:
                RestoreMover(
                    field.InstantiateWithOwnRotation(spawner->token, position, gameObjectPool),
                    object);
                break;
            case SavedRun::Kind::Pickup:
                RestoreMover(field.Instantiate(spawner->powerUp, position, {}, gameObjectPool),
                             object);
                break;
        }
    }
}

void RunKeeper::RebuildCounters(const SavedRun& run) {
    scoreManager->score = run.score;
    if (run.score == 0) {
        scoreManager->ClearScoreText();  // as a game shows it until its first point
    } else {
        scoreManager->scoreText->SetText(GeneralHelper::FormatNumber(run.score));
    }
    mapManager->RestoreMap(run.mapStep);
    spawner->difficultLevel = run.difficultLevel;
    spawner->canSpawn = run.canSpawn;
    objectDestroyer->roundCounterer = run.roundCounterer;
    objectDestroyer->skillUsedRound = run.skillUsedRound;
    objectDestroyer->countOfDestroyedBalls = 0;
    objectDestroyer->countOfDestroyedPowerUps = 0;
    objectDestroyer->skillButton->interactable = !run.skillUsedRound;
    SkillManager::Skill4IsActiveRound = run.skill4IsActiveRound;
    platform::GameObject& badge = *gameManager->skill4IsActiveImage;
    badge.SetActive(run.skill4IsActiveRound > 0);
    // The badge's count is the label under it, when its look has one.
    if (auto* label = badge.GetComponentInChildren<platform::Label>()) {
        label->SetText(std::to_string(run.skill4IsActiveRound));
    }
    platform::ComponentOn<platform::Button>(gameManager->skill4Button).interactable =
        run.skill4IsActiveRound == 0;
    gameManager->reviveButton->SetActive(!run.reviveUsed);
    audioManager->roundVoiceLastNumber = run.roundVoiceLastNumber;
    audioManager->roundVoiceLast2Number = run.roundVoiceLast2Number;
    audioManager->gameStartVoiceLastNumber = run.gameStartVoiceLastNumber;
    audioManager->gameOverVoiceLastNumber = run.gameOverVoiceLastNumber;
    control->gameObject().SetEulerAngles({0.0f, 0.0f, run.aimAngle});
    control->countOfBalls = run.countOfBalls;
    control->countOfPowerUps = 0;
    control->UpdateBalls();
    control->UpdateBallCounterText();
    control->CanShootAgain();
}

}  // namespace skyvolley
