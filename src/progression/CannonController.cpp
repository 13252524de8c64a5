/*
 * Resolves the stored cannon id against the catalogue and carries a choice from the dialog to the
 * refreshed scene. Ownership and the active id live in the stored record, which is read afresh
 * when needed, so InitActiveCannon must run after a change before the visible object and Control's
 * activeCannon follow it. SureModal only asks; its second button calls BuyOrSelectCannon, which
 * writes the record and then refreshes the shop, the labels and the cannon.
 */
#include "progression/CannonController.h"

#include <utility>

#include "flow/DatabaseHelper.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "platform/Localization.h"
#include "platform/PreferenceStore.h"
#include "platform/ui/ModalDialog.h"
#include "playfield/Control.h"
#include "progression/ScoreManager.h"
#include "progression/SkinManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

UserModel StoredRecord() {
    // With no stored record the first-login one stands in, so callers need not handle an empty
    // result.
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

int StoredActiveCannonId() {
    return StoredRecord().ActiveCannon;
}

}  // namespace

const Cannon& CannonController::GetActiveCannon() {
    const int activeId = StoredActiveCannonId();
    // Starting from the blank cannon means a stored id that matches no entry yields damage 0
    // instead of a null reference.
    const Cannon* found = &blankCannon_;
    for (const Cannon* cannon : cannons) {
        if (cannon != nullptr && cannon->CannonId == activeId) {
            found = cannon;  // a later duplicate id wins
        }
    }
    return *found;
}

const Cannon& CannonController::GetCannonById(int cannonId) const {
    // An unknown id falls back to the first entry, unlike in GetActiveCannon: with ids 1, 2 and 3,
    // asking for 9 returns cannon 1. The blank is returned when there is no first entry to fall
    // back on.
    if (cannons.empty() || cannons.front() == nullptr) {
        return blankCannon_;
    }
    const Cannon* found = cannons.front();
    for (const Cannon* cannon : cannons) {
        if (cannon != nullptr && cannon->CannonId == cannonId) {
            found = cannon;
        }
    }
    return *found;
}

bool CannonController::IsCatalogueEntry(const Cannon* cannon) const {
    // The address tells the blank apart; its id, 0, could not do so if an entry used the same
    // number.
    return cannon != nullptr && cannon != &blankCannon_;
}

void CannonController::InitActiveCannon() {
    const int activeId = StoredActiveCannonId();
    Control& control = AimingComponent();
    for (Cannon* cannon : cannons) {
        if (cannon == nullptr) {
            continue;
        }
        const bool active = cannon->CannonId == activeId;
        cannon->gameObject().SetActive(active);
        if (active) {
            // With duplicate ids the last match stays here, the same one GetActiveCannon returns.
            // With no match, each object is hidden and control keeps its former cannon.
            control.activeCannon = cannon;
        }
    }
}

Control& CannonController::AimingComponent() const {
    // The catalogue sits on the aiming pivot's first child.
    if (platform::GameObject* pivot = gameObject().parent()) {
        if (Control* control = pivot->GetComponent<Control>()) {
            return *control;
        }
    }
    return scene().RequireObjectOfType<Control>("CannonController");
}

AudioManager& CannonController::Audio() const {
    return scene().RequireObjectOfType<AudioManager>("CannonController");
}

SkinManager& CannonController::Shop() const {
    return scene().RequireObjectOfType<SkinManager>("CannonController");
}

ScoreManager& CannonController::Score() const {
    return scene().RequireObjectOfType<ScoreManager>("CannonController");
}

std::string CannonController::UiText(std::string_view entry) const {
    return localization->Get("UI", entry);
}

void CannonController::SureModal(int cannonId) {
    Audio().ButtonClickSound();
    // Ownership decides just the wording here; BuyOrSelectCannon reads it again when the button is
    // pressed.
    const bool owned = DatabaseHelper::Owns(StoredRecord(), cannonId);
    const std::string close = UiText("UIClose");
    const std::string body = UiText(owned ? "UISureSelect" : "UISureBuy");
    const std::string title = UiText(owned ? "UISelect" : "UIBuy");
    // The dialog may outlive the catalogue when the scene goes; its action must not.
    const platform::Ref<CannonController> self(this);
    std::vector<platform::DialogButton> buttons;
    buttons.push_back({close, {}, true});
    buttons.push_back({title,
                       [self, cannonId] {
                           if (CannonController* catalogue = self.Get()) {
                               catalogue->BuyOrSelectCannon(cannonId);
                           }
                       },
                       true});
    modalDialog->Show(title, body, std::move(buttons));
}

void CannonController::BuyOrSelectCannon(int cannonId) {
    // Taken before SetActiveCannon, so that the old active id is still at hand below: choosing the
    // cannon already in use plays the sounds but shows no effect.
    const UserModel before = StoredRecord();
    AudioManager& audio = Audio();
    if (DatabaseHelper::Owns(before, cannonId)) {
        DatabaseHelper::SetActiveCannon(cannonId);
        audio.SkinSwitchSound();
        audio.BuyCannonVoice();
        if (cannonId != before.ActiveCannon) {
            ShowSelectEffect();
        }
    } else if (const Cannon& cannon = GetCannonById(cannonId);
               DatabaseHelper::BuyNewCannon(cannon)) {
        audio.CoinSound();
        audio.BuyCannonVoice();
        ShowSelectEffect();
        Analytics::LogEvent("top_satin_alindi", "CannonId", cannon.CannonId);
    } else {
        Shop().NotEnoughtCoin();
    }
    // These refreshes follow a refused purchase as well as a successful one, and come after the
    // writes because they display the stored state.
    Shop().SkinCheck();
    Score().UpdateTokenText();
    InitActiveCannon();
    InAppRewiewRequestForBuyProcess();
}

void CannonController::ShowSelectEffect() {
    const platform::Vector3 at = BallImageBg->position();
    platform::GameObject& effect = scene().Instantiate(setCannonParticle, at, {}, BallImageBg);
    scene().Destroy(effect, kSelectEffectSeconds);
}

void CannonController::InAppRewiewRequestForBuyProcess() {
    // Any confirm press counts, even a refused purchase; once the key is nonzero, later presses
    // stop here.
    if (platform::Prefs::GetInt(kReviewRequestKey, 0) != 0) {
        return;
    }
    platform::Prefs::SetInt(kReviewRequestKey, 1);
    scene().Instantiate(RewiewManager, {}, {});
}

}  // namespace skyvolley
