#include "flow/DatabaseHelper.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "flow/GameRules.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace skyvolley {
namespace {

using platform::Json;
using platform::Prefs;

int SaturatingAdd(int value, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The stored element 0 of "Items", or null with the reason in `problems`.
const Json* StoredElement(const Json& root, std::vector<std::string>& problems) {
    if (root.is_discarded()) {
        problems.emplace_back("not JSON");
        return nullptr;
    }
    const auto items = root.is_object() ? root.find("Items") : root.end();
    if (items == root.end() || !items->is_array()) {
        problems.emplace_back("no Items array");
        return nullptr;
    }
    if (items->empty()) {
        problems.emplace_back("Items is empty");
        return nullptr;
    }
    const Json& element = items->front();
    if (!element.is_object()) {
        problems.emplace_back("Items[0] is not an object");
        return nullptr;
    }
    return &element;
}

void EnsureOwnsActiveCannon(UserModel& model, std::vector<std::string>& problems) {
    if (model.HaveCannons.empty()) {
        problems.emplace_back("no cannon owned");
        model.HaveCannons = {1};
    }
    const auto& owned = model.HaveCannons;
    if (std::find(owned.begin(), owned.end(), model.ActiveCannon) == owned.end()) {
        problems.push_back("active cannon " + std::to_string(model.ActiveCannon) + " not owned");
        model.ActiveCannon = owned.front();
    }
}

std::string FreeBackupKey() {
    std::string key(DatabaseHelper::kUnreadableBackupKey);
    for (int n = 2; Prefs::HasKey(key); ++n) {
        key = std::string(DatabaseHelper::kUnreadableBackupKey) + "." + std::to_string(n);
    }
    return key;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) {
            text += "; ";
        }
        text += part;
    }
    return text;
}

// Keeps the unreadable text, then stores the repaired record in its place. If the copy cannot be
// written the stored text is left alone, so nothing is lost; the repair then holds for this read.
void KeepAndRepair(const std::string& storedText, const UserModel& repaired,
                   const std::vector<std::string>& problems) {
    const std::string backupKey = FreeBackupKey();
    if (!Prefs::SetString(backupKey, storedText)) {
        platform::Log::Line("UserModel: stored record unreadable (" + Joined(problems) +
                            "); could not keep a copy, so the stored text is left as it is");
        return;
    }
    platform::Log::Line("UserModel: stored record unreadable (" + Joined(problems) +
                        "); kept its text under \"" + backupKey +
                        "\" and stored a repaired record");
    DatabaseHelper::SetUserModel(repaired);
}

}  // namespace

bool DatabaseHelper::EffectsOpen() {
    const std::optional<UserModel> record = GetUserModel();
    return record && record->EffectsOpen;
}

std::optional<UserModel> DatabaseHelper::GetUserModel() {
    const std::string text = Prefs::GetString(kUserModelKey);
    if (text.empty()) {
        return std::nullopt;
    }
    // The record is read from the store on every access, several times a frame in play. Parsing
    // is a pure function of the stored text, so the last parse is reused while the text is
    // unchanged; the store itself stays the only source of the record.
    static std::string lastCleanText;
    static UserModel lastCleanModel;
    if (!lastCleanText.empty() && text == lastCleanText) {
        return lastCleanModel;
    }
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    std::vector<std::string> problems;
    UserModel model = FirstLoginRecord();
    if (const Json* element = StoredElement(root, problems)) {
        ReadUserModelMembers(*element, model, problems);
    }
    EnsureOwnsActiveCannon(model, problems);
    if (!problems.empty()) {
        KeepAndRepair(text, model, problems);
        lastCleanText.clear();
    } else {
        lastCleanText = text;
        lastCleanModel = model;
    }
    return model;
}

void DatabaseHelper::SetUserModel(const UserModel& userModel) {
    const std::string text = ToJson(std::vector<UserModel>{userModel});
    if (!text.empty()) {
        Prefs::SetString(kUserModelKey, text);
    }
}

UserModel DatabaseHelper::FirstLoginRecord() {
    UserModel model;
    model.Coin = fixed::kStartingCoins;
    model.ActiveCannon = 1;
    model.HaveCannons = {1};
    model.SoundMusic = 1.0f;
    model.SoundEffect = 1.0f;
    model.EffectsOpen = true;
    model.AutoSpeedButtonClick = false;
    model.Background3d = false;
    return model;
}

void DatabaseHelper::CheckFirstLogin() {
    if (!GetUserModel()) {
        SetUserModel(FirstLoginRecord());
    }
}

UserModel DatabaseHelper::StoredRecord() {
    if (std::optional<UserModel> model = GetUserModel()) {
        return *std::move(model);
    }
    // The readers expect a record; creating it here keeps a start-order slip from losing a gain.
    platform::Log::Line("UserModel: read before a record was created; storing the first-login one");
    const UserModel model = FirstLoginRecord();
    SetUserModel(model);
    return model;
}

void DatabaseHelper::AddToBalance(int UserModel::*balance, int amount) {
    UserModel model = StoredRecord();
    model.*balance = SaturatingAdd(model.*balance, amount);
    SetUserModel(model);
}

void DatabaseHelper::AddCoin(int coin) {
    AddToBalance(&UserModel::Coin, coin);
}
void DatabaseHelper::AddGem1(int gem1) {
    AddToBalance(&UserModel::Gem1, gem1);
}
void DatabaseHelper::AddGem2(int gem2) {
    AddToBalance(&UserModel::Gem2, gem2);
}
void DatabaseHelper::AddGem3(int gem3) {
    AddToBalance(&UserModel::Gem3, gem3);
}
void DatabaseHelper::AddGem4(int gem4) {
    AddToBalance(&UserModel::Gem4, gem4);
}

int DatabaseHelper::GetCoin() {
    return StoredRecord().Coin;
}
int DatabaseHelper::GetGem1() {
    return StoredRecord().Gem1;
}
int DatabaseHelper::GetGem2() {
    return StoredRecord().Gem2;
}
int DatabaseHelper::GetGem3() {
    return StoredRecord().Gem3;
}
int DatabaseHelper::GetGem4() {
    return StoredRecord().Gem4;
}

void DatabaseHelper::IncrementPlayCount() {
    Prefs::SetInt(kPlayCountKey, SaturatingAdd(GetPlayCount(), 1));
}
int DatabaseHelper::GetPlayCount() {
    return Prefs::GetInt(kPlayCountKey, 0);
}

void DatabaseHelper::IncrementSessionCount() {
    Prefs::SetInt(kSessionCountKey, SaturatingAdd(GetSessionCount(), 1));
}
int DatabaseHelper::GetSessionCount() {
    return Prefs::GetInt(kSessionCountKey, 0);
}

}  // namespace skyvolley
