/*
 * Asks the preference store on every update, so the box follows the saving status without keeping
 * state of its own.
 */
#include "app/SaveNotice.h"

#include <string>

#include "platform/PreferenceStore.h"

namespace skyvolley {

void SaveNotice::Update() {
    const platform::PreferenceStore::SavingStatus saving = platform::Prefs::Saving();
    if (saving.saving) {
        box->SetActive(false);
        return;
    }
    text->SetText(kPrefix + saving.reason);
    box->SetActive(true);
}

}  // namespace skyvolley
