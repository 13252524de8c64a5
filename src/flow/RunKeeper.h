#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flow/SavedRun.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"

namespace skyvolley {

class AudioManager;
class Control;
class GameManager;
class MapManager;
class ObjectDestroyer;
class ScoreManager;
class Spawner;

// What the scene assembly wires into RunKeeper; it checks that every one is set.
struct RunKeeperReferences : platform::References {
    platform::Reference<GameManager> gameManager{this, "gameManager"};
    platform::Reference<Control> control{this, "control"};
    platform::Reference<Spawner> spawner{this, "spawner"};
    platform::Reference<ObjectDestroyer> objectDestroyer{this, "objectDestroyer"};
    platform::Reference<ScoreManager> scoreManager{this, "scoreManager"};
    platform::Reference<MapManager> mapManager{this, "mapManager"};
    platform::Reference<platform::GameObject> gameObjectPool{this, "gameObjectPool"};
    platform::Reference<platform::GameObject> continueButton{this, "continueButton"};
    platform::Reference<AudioManager> audioManager{this, "audioManager"};
};

// Keeps the game in progress in the preference store, so that a game survives the window
// closing or the process being killed: at every round change, once the field is at rest with
// aiming open, the whole run is stored under one key in one write; a game that ends (lost, or
// left by Home, Restart or a new PLAY) deletes it. The start screen offers CONTINUE while a
// usable run is stored, and continuing rebuilds the field exactly as it was. What play paid after
// the last store is held back while the run is on offer (see RunCredits).
class RunKeeper : public platform::Component, public RunKeeperReferences {
  public:
    static constexpr std::string_view kStoredRunKey = "SavedRun";
    // A run that cannot be continued is moved to the first unused "SavedRun.damaged.N".
    static constexpr std::string_view kSetAsidePrefix = "SavedRun.damaged.";

    void Start() override;
    void Update() override;

    // Whether a run is stored (usable or not yet looked at).
    bool HasStoredRun() const;
    // Shows the start screen's CONTINUE while a run that can be continued is stored; a run
    // that cannot be is set aside on the way.
    void OfferContinue();
    // The stored run when it can be continued with this game's content; otherwise it is set
    // aside, the reason goes to the debug log in one line, and nullopt comes back.
    std::optional<SavedRun> TakeRunToContinue();
    // Lays the field and sets every counter as in `run`, aiming open; the random source takes
    // the run's state last. The start screen must already be gone and the pool empty.
    void Rebuild(const SavedRun& run);
    // The game ended: the stored run goes.
    void Forget();

    // The field at rest: every block, chest and pickup started, risen and settled, nothing
    // else on the field (no ball, no skill effect), and aiming open.
    bool FieldAtRest() const;
    SavedRun Capture() const;
    // Stores Capture(); false when the store did not take it (the reason is in the log).
    bool StoreRun();
    // A volley fired before its round change was stored: the round is stored now, as it
    // stands at rest once the round change's rises and draws are done, with the draws still
    // to come (gems, the voice line, a row not started yet) left for the continued game.
    void StoreBeforeTheVolley();

  private:
    // Nothing on the field but blocks, chests and pickups (no ball, no skill effect).
    bool OnlyFieldObjects() const;
    std::string WhyItDoesNotFit(const SavedRun& run) const;
    void SetAside(const std::string& text, const std::string& reason);
    void WatchRoundChanges();
    void RebuildField(const SavedRun& run);
    void RebuildCounters(const SavedRun& run);
    // The record's balances changed under the start screen: its counters and the shop's badge.
    void ShowBalances();

    bool stored_ = false;  // a run of the game being played is in the store
    bool storePending_ = false;
    int seenRound_ = 0;
    double roundChangedAt_ = 0.0;
};

}  // namespace skyvolley
