#include "progression/CannonController.h"

#include "flow/DatabaseHelper.h"
#include "platform/GameObject.h"
#include "playfield/Control.h"

namespace skyvolley {

namespace {

int StoredActiveCannonId() {
    const std::optional<UserModel> record = DatabaseHelper::GetUserModel();
    return record ? record->ActiveCannon : DatabaseHelper::FirstLoginRecord().ActiveCannon;
}

}  // namespace

const Cannon& CannonController::GetActiveCannon() {
    const int activeId = StoredActiveCannonId();
    const Cannon* found = &blankCannon_;
    for (const Cannon* cannon : cannons) {
        if (cannon != nullptr && cannon->CannonId == activeId) {
            found = cannon;  // a later duplicate id wins
        }
    }
    return *found;
}

const Cannon& CannonController::GetCannonById(int cannonId) const {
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
    return cannon != nullptr && cannon != &blankCannon_;
}

void CannonController::InitActiveCannon() {
    const int activeId = StoredActiveCannonId();
    Control* control = AimingComponent();
    for (Cannon* cannon : cannons) {
        if (cannon == nullptr) {
            continue;
        }
        const bool active = cannon->CannonId == activeId;
        cannon->gameObject().SetActive(active);
        if (active && control != nullptr) {
            control->activeCannon = cannon;
        }
    }
}

Control* CannonController::AimingComponent() const {
    // The catalogue sits on the aiming pivot's first child.
    if (platform::GameObject* pivot = gameObject().parent()) {
        if (Control* control = pivot->GetComponent<Control>()) {
            return control;
        }
    }
    return scene().FindObjectOfType<Control>();
}

}  // namespace skyvolley
