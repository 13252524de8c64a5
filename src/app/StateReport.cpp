/*
 * Builds the full state reply from the live scene. DescribeState writes some values itself, lets
 * small helpers add their groups of keys to the same object, and nests the field objects and the
 * interface below it. Most groups are left out when their component is null, but values held in
 * static members are reported regardless. Fractional numbers go through ReportNumber, which keeps
 * them short and valid as JSON.
 */
#include "app/StateReport.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/GameScene.h"
#include "app/ProgressionReport.h"
#include "flow/GameManager.h"
#include "flow/RunKeeper.h"
#include "looks/AimingGuide.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/ui/WidgetState.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"
#include "playfield/UpMovement.h"
#include "progression/MapManager.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

constexpr double kDecimals = 1000.0;

void DescribeFlags(GameScene& game, ReplyJson& state) {
    if (game.gameManager != nullptr) {
        state["gameStart"] = game.gameManager->gameStart;
        state["gameIsOver"] = game.gameManager->gameIsOver;
    }
    state["gamePaused"] = GameManager::gamePaused;
    if (game.audioManager != nullptr) {
        state["soundIsOn"] = game.audioManager->soundIsOn;
    }
    state["skillButtonPressed"] = GameManager::skillButtonPressed;
    state["mapButtonPressed"] = GameManager::mapButtonPressed;
}

void DescribeAiming(const Control* control, ReplyJson& state) {
    if (control == nullptr) {
        return;
    }
    state["countOfBalls"] = control->countOfBalls;
    state["tempBallCount"] = control->tempBallCount;
    state["totalBallCount"] = control->totalBallCount;
    state["shootableBalls"] = control->shootableBalls;
    state["countOfPowerUps"] = control->countOfPowerUps;
    state["canShoot"] = control->canShoot;
    state["touching"] = control->touching;
}

void DescribeRoundCycle(const ObjectDestroyer* catcher, ReplyJson& state) {
    if (catcher == nullptr) {
        return;
    }
    state["roundCounterer"] = catcher->roundCounterer;
    state["skillUsedRound"] = catcher->skillUsedRound;
    state["countOfDestroyedBalls"] = catcher->countOfDestroyedBalls;
    state["countOfDestroyedPowerUps"] = catcher->countOfDestroyedPowerUps;
}

ReplyJson DescribeFieldObject(const platform::GameObject& object) {
    ReplyJson entry;
    entry["name"] = object.name();
    // A block's root only moves; its tag and its numbers are on the child with the block.
    const Obstacle* block = object.GetComponentInChildren<Obstacle>();
    const platform::GameObject& tagged = block != nullptr ? block->gameObject() : object;
    entry["tag"] = tagged.tag();
    // Taken from the same object as the tag, so a block's x and y include the child's own offset
    // from its root.
    const platform::Vector3 position = tagged.position();
    entry["x"] = ReportNumber(position.x);
    entry["y"] = ReportNumber(position.y);
    // These keys appear only for blocks; their absence means that the object is no block, not that
    // the value is zero.
    if (block != nullptr) {
        entry["hp"] = block->hp;
        entry["gemType"] = block->gemType;
    }
    // UpMovement is looked up on the root, not on the tagged child, and "taken" is written only
    // when it is true.
    if (const auto* mover = object.GetComponent<UpMovement>(); mover != nullptr && mover->Taken()) {
        entry["taken"] = true;
    }
    return entry;
}

// The aiming guide's first hit: where it touches, and the name and tag of what it touches;
// null while the guide is hidden or its path touches nothing.
ReplyJson DescribeGuideHit(GameScene& game) {
    const std::optional<TrajectoryPath> guide = ShownAimingGuide(game);
    // A path can exist without a hit, and the collider is dereferenced below, so all three are
    // checked. The nullptr becomes JSON null, so the guideHit key stays in the state.
    if (!guide || !guide->hit || guide->hitCollider == nullptr) {
        return nullptr;
    }
    const platform::GameObject& touched = guide->hitCollider->gameObject();
    ReplyJson hit;
    hit["x"] = ReportNumber(guide->hitPoint.x);
    hit["y"] = ReportNumber(guide->hitPoint.y);
    hit["name"] = touched.name();
    hit["tag"] = touched.tag();
    return hit;
}

ReplyJson DescribeElement(const platform::GameObject& object) {
    const platform::WidgetState widget = platform::DescribeWidget(object);
    ReplyJson entry;
    entry["visible"] = widget.visible;
    // The keys depend on the widget's kind: text for labels, interactable for buttons, toggles and
    // sliders, and a value for the last two when they have one.
    if (widget.kind == "Label") {
        entry["text"] = widget.text;
    }
    if (widget.kind == "Button" || widget.kind == "Toggle" || widget.kind == "Slider") {
        entry["interactable"] = widget.interactable;
    }
    if ((widget.kind == "Toggle" || widget.kind == "Slider") && widget.value) {
        entry["value"] = ReportNumber(*widget.value);
    }
    return entry;
}

}  // namespace

double ReportNumber(double value) {
    if (!std::isfinite(value)) {
        return 0.0;  // JSON has no infinities; a broken number must not break the reply
    }
    // Rounds to three decimals, halves away from zero: 1.23456 becomes 1234.56, then 1235, then
    // 1.235.
    const double rounded = std::round(value * kDecimals) / kDecimals;
    // A small negative such as -0.0004 rounds to -0.0, which would print with a minus sign. It
    // compares equal to 0.0, so a plain zero is returned in its place.
    return rounded == 0.0 ? 0.0 : rounded;
}

ReplyJson DescribeFieldObjects(GameScene& game) {
    ReplyJson objects = ReplyJson::array();
    if (game.gameObjectPool == nullptr) {
        return objects;
    }
    for (const platform::GameObject* child : game.gameObjectPool->children()) {
        // An object marked for destruction can still be among the children; leaving it out keeps
        // the list to what remains on the field.
        if (!child->isDestroying()) {
            objects.push_back(DescribeFieldObject(*child));
        }
    }
    return objects;
}

ReplyJson DescribeInterface(GameScene& game) {
    // Starts as an object, so an interface without elements gives {} and not null.
    ReplyJson elements = ReplyJson::object();
    for (const auto& [name, object] : game.uiElements) {
        if (object != nullptr) {
            elements[name] = DescribeElement(*object);
        }
    }
    return elements;
}

// Adds to a reply the caller already holds; savingReason is there only while saving is false.
void DescribeSaving(ReplyJson& reply) {
    const platform::PreferenceStore::SavingStatus saving = platform::Prefs::Saving();
    reply["saving"] = saving.saving;
    if (!saving.saving) {
        reply["savingReason"] = saving.reason;
    }
}

ReplyJson DescribeState(GameScene& game) {
    ReplyJson state;
    state["gameTime"] = ReportNumber(game.scene().time().time());
    state["timeScale"] = ReportNumber(game.scene().time().timeScale());
    if (game.pivot != nullptr) {
        state["angle"] = ReportNumber(game.pivot->eulerAngles().z);
    }
    state["guideHit"] = DescribeGuideHit(game);
    DescribeFlags(game, state);
    DescribeAiming(game.control, state);
    DescribeRoundCycle(game.objectDestroyer, state);
    if (game.scoreManager != nullptr) {
        state["score"] = game.scoreManager->score;
    }
    if (game.spawner != nullptr) {
        state["difficultLevel"] = ReportNumber(game.spawner->difficultLevel);
        state["canSpawn"] = game.spawner->canSpawn;
    }
    state["currentActiveStepIndex"] = MapManager::currentActiveStepIndex;
    state["Skill4IsActiveRound"] = SkillManager::Skill4IsActiveRound;
    DescribeSaving(state);
    // Adds its keys at the top level of the state, beside the ones written here, so the names must
    // not clash.
    DescribeProgression(game, state);
    // This key is present in every state: a missing run keeper reads as no stored run.
    state["storedRun"] = game.runKeeper != nullptr && game.runKeeper->HasStoredRun();
    state["objects"] = DescribeFieldObjects(game);
    state["ui"] = DescribeInterface(game);
    return state;
}

}  // namespace skyvolley
