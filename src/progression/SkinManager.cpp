/*
 * Paints the cannon shop from the player's record and shows the message for a short balance.
 * SkinCheck walks the slots by their locked images, reads each cannon id out of the image's name,
 * and sets the owned, locked, active and price marks found at the same index. It runs once at
 * start and reads the record afresh on each call, so it must be called again when ownership or
 * balances change. The ready-to-buy badge is refreshed separately by CheckForBuy.
 */
#include "progression/SkinManager.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "flow/DatabaseHelper.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "sound/AudioManager.h"

namespace skyvolley {
namespace {

constexpr float kNotEnoughMessageSeconds = 1.0f;

void SetActive(platform::GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// The slot arrays may be shorter than the list of locked images; a missing entry comes back as
// nullptr, which the callers skip.
template <class T>
T* At(const std::vector<T*>& items, std::size_t index) {
    return index < items.size() ? items[index] : nullptr;
}

// Stands in the first-login record when none is stored, so the shop can still be painted. The
// fallback is built on every call, even when a record exists, because value_or evaluates its
// argument first.
UserModel RecordOrFirstLogin() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

// Any kind other than 1 to 3 is tested as gem 4, so callers keep to 1 to 4.
bool CoversGem(const Cannon& cannon, int gemKind) {
    switch (gemKind) {
        case 1:
            return DatabaseHelper::CheckReadyForBuyGem1(cannon);
        case 2:
            return DatabaseHelper::CheckReadyForBuyGem2(cannon);
        case 3:
            return DatabaseHelper::CheckReadyForBuyGem3(cannon);
        default:
            return DatabaseHelper::CheckReadyForBuyGem4(cannon);
    }
}

}  // namespace

// "12LockedImage" and "LockedImage12" name cannon 12; anything else names none.
std::optional<int> SkinManager::SlotCannonId(std::string name) {
    constexpr std::string_view kMarker = "LockedImage";
    // Removes every occurrence and searches from the beginning each time, so a marker formed by
    // joining the remaining pieces goes too.
    for (auto at = name.find(kMarker); at != std::string::npos; at = name.find(kMarker)) {
        name.erase(at, kMarker.size());
    }
    int id = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data(), end, id);
    // The whole remainder must be a number. "12LockedImageB" leaves "12B", where parsing stops
    // before the end, and a number too large for int sets the error; neither names a cannon.
    if (name.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return id;
}

void SkinManager::Start() {
    SkinCheck();
}

void SkinManager::SkinCheck() {
    const UserModel record = RecordOrFirstLogin();
    const CannonController& catalogue =
        scene().RequireObjectOfType<CannonController>("SkinManager");
    for (std::size_t slot = 0; slot < lockedSkinImages.size(); ++slot) {
        if (lockedSkinImages[slot] == nullptr) {
            continue;
        }
        const std::optional<int> id = SlotCannonId(lockedSkinImages[slot]->name());
        if (!id) {
            platform::Log::Line("shop: slot " + std::to_string(slot) + " (" +
                                lockedSkinImages[slot]->name() + ") names no cannon; skipped");
            continue;
        }
        // Set before the ownership branch, because that branch leaves the loop early for owned
        // slots and would otherwise skip the mark.
        SetActive(At(activeSkinImages, slot), *id == record.ActiveCannon);
        if (DatabaseHelper::Owns(record, *id)) {
            SetActive(lockedSkinImages[slot], false);
            SetActive(At(ownedSkinImages, slot), true);
            continue;  // an owned slot's price marks keep whatever they showed
        }
        SetActive(lockedSkinImages[slot], true);
        SetActive(At(ownedSkinImages, slot), false);
        // Looked up only for slots that are not owned, since only they need the cannon's prices.
        const Cannon& cannon = catalogue.GetCannonById(*id);
        const std::array<const std::vector<platform::GameObject*>*, 4> marks{
            &requiredGem1s, &requiredGem2s, &requiredGem3s, &requiredGem4s};
        for (int kind = 1; kind <= 4; ++kind) {
            platform::GameObject* mark = At(*marks[static_cast<std::size_t>(kind - 1)], slot);
            platform::Image* image =
                mark != nullptr ? mark->GetComponent<platform::Image>() : nullptr;
            if (image != nullptr) {
                // Each gem kind is judged on its own, so a locked cannon can show some prices as
                // covered and others as missing.
                image->sprite = stateSprites[CoversGem(cannon, kind) ? 0 : 1];
            }
        }
    }
}

void SkinManager::CheckForBuy() {
    const int count = DatabaseHelper::CheckReadyForBuyAnyCannon(
        scene().RequireObjectOfType<CannonController>("SkinManager").cannons);
    // With nothing to buy the badge is hidden and its old figure left in place; the figure is
    // rewritten before the badge matters again.
    if (count <= 0) {
        readyForBuyCountImage->SetActive(false);
        return;
    }
    readyForBuyCountImage->SetActive(true);
    readyForBuyCountText->text = std::to_string(count);
}

// Also serves the gem exchange in ShopController. The message text is fetched on each call, so it
// follows what the localization returns at that moment.
void SkinManager::NotEnoughtCoin() {
    notEnoughTokensText->SetActive(true);
    // The message is its label and, where its look has one, its clip.
    if (auto* label = notEnoughTokensText->GetComponent<platform::Label>()) {
        label->text = localization->Get("UI", "UINoResource");
    }
    if (auto* animation = notEnoughTokensText->GetComponent<platform::AnimationPlayer>()) {
        animation->Play();
    }
    scene().RequireObjectOfType<AudioManager>("SkinManager").NotEnoughTokenSound();
    // The hiding is left to a coroutine, so the caller carries on at once while the message stays
    // up for a second.
    StartCoroutine(NnttextActiveFalse());
}

platform::Routine SkinManager::NnttextActiveFalse() {
    co_await platform::WaitForSeconds{kNotEnoughMessageSeconds};
    notEnoughTokensText->SetActive(false);
}

}  // namespace skyvolley
