#include "app/SaveNotice.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/ui/Label.h"

namespace skyvolley {

void SaveNotice::Update() {
    if (refs.box == nullptr || refs.text == nullptr) {
        return;
    }
    const platform::PreferenceStore::SavingStatus saving = platform::Prefs::Saving();
    if (saving.saving) {
        refs.box->SetActive(false);
        return;
    }
    refs.text->SetText(kPrefix + saving.reason);
    refs.box->SetActive(true);
}

}  // namespace skyvolley
