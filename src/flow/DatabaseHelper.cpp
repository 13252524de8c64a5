#include "flow/DatabaseHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "flow/GameRules.h"
#include "flow/SaturatingAdd.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "progression/Cannon.h"

namespace skyvolley {
namespace {

using platform::Json;
using platform::Prefs;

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

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The ids of the cannon catalogue the record is checked against; empty checks only ownership.
std::vector<int>& CannonCatalogue() {
    static std::vector<int> ids;
    return ids;
}

// A cannon the game can fire: in the catalogue (when one is known) and owned. An active cannon
// outside the catalogue would never fire a ball, and every round would time out.
void EnsurePlayableActiveCannon(UserModel& model, std::vector<std::string>& problems) {
    const std::vector<int>& catalogue = CannonCatalogue();
    const auto playable = [&catalogue](int id) {
        return catalogue.empty() || Contains(catalogue, id);
    };
    if (model.HaveCannons.empty()) {
        problems.emplace_back("no cannon owned");
        model.HaveCannons = {1};
    }
    const int active = model.ActiveCannon;
    if (Contains(model.HaveCannons, active) && playable(active)) {
        return;
    }
    problems.push_back("active cannon " + std::to_string(active) +
                       (playable(active) ? " not owned" : " not in the catalogue"));
    const auto owned = std::find_if(model.HaveCannons.begin(), model.HaveCannons.end(), playable);
    if (owned != model.HaveCannons.end()) {
        model.ActiveCannon = *owned;
        return;
    }
    // Cannons the catalogue does not know stay owned: a later catalogue may bring them back.
    model.ActiveCannon = catalogue.front();
    model.HaveCannons.push_back(model.ActiveCannon);
}

// The largest float, written so that it reads back finite.
constexpr std::string_view kLargestFloatText = "3.40282347e38";

// A copy of `text` in which every number too large for a float (which the parser refuses,
// taking the whole text with it) is replaced by the largest float of its sign, so that one such
// member does not cost the player every other one. Text inside strings is left alone.
std::string WithHugeNumbersCapped(const std::string& text) {
    std::string capped;
    capped.reserve(text.size());
    bool inString = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (inString) {
            capped += c;
            if (c == '\\' && at + 1 < text.size()) {
                capped += text[at + 1];
                at += 2;
                continue;
            }
            inString = c != '"';
            ++at;
            continue;
        }
        if (c == '"') {
            inString = true;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            capped += c;
            ++at;
            continue;
        }
        const std::size_t end = text.find_first_not_of("0123456789+-.eE", at);
        const std::string token = text.substr(at, end == std::string::npos ? end : end - at);
        const float value = std::strtof(token.c_str(), nullptr);
        if (std::isfinite(value)) {
            capped += token;
        } else {
            capped += value < 0 ? "-" : "";
            capped += kLargestFloatText;
        }
        at += token.size();
    }
    return capped;
}

Json ParseStoredText(const std::string& text) {
    Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        root = Json::parse(WithHugeNumbersCapped(text), nullptr, /*allow_exceptions=*/false);
    }
    return root;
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

// Keeps the unreadable text, then stores the repaired record in its place, in one transaction:
// the copy and the repair land together or not at all. A record another copy of the game changed
// in the meantime is left to that copy's own reading.
void KeepAndRepair(const std::string& storedText, const UserModel& repaired,
                   const std::vector<std::string>& problems) {
    Prefs::Transaction([storedText, repaired, problems] {
        if (Prefs::GetString(DatabaseHelper::kUserModelKey) != storedText) {
            return;
        }
        const std::string backupKey = FreeBackupKey();
        Prefs::SetString(backupKey, storedText);
        DatabaseHelper::SetUserModel(repaired);
        platform::Log::Line("UserModel: stored record unreadable (" + Joined(problems) +
                            "); kept its text under \"" + backupKey +
                            "\" and stored a repaired record");
    });
}

}  // namespace

bool DatabaseHelper::EffectsOpen() {
    const std::optional<UserModel> record = GetUserModel();
    return record && record->EffectsOpen;
}

namespace {

// What the last read of the record made of it. Reading is a pure function of the stored text
// and the cannon catalogue, so it is reused while the store says that no read could answer
// differently, or else while the text is the same; the store itself stays the only source of
// the record. The game reads it several times a frame and it changes a few times a round.
struct KeptRecord {
    std::optional<std::uint64_t> readsVersion;  // the store's, when the record was read
    std::string cleanText;                      // the text it was read from, when usable as is
    std::optional<UserModel> model;
};

KeptRecord& Kept() {
    static KeptRecord kept;
    return kept;
}

}  // namespace

std::optional<UserModel> DatabaseHelper::GetUserModel() {
    KeptRecord& kept = Kept();
    const std::optional<std::uint64_t> version = Prefs::Current().ReadsVersion();
    if (version && kept.readsVersion == version) {
        return kept.model;
    }
    const std::string text = Prefs::GetString(kUserModelKey);
    if (text.empty()) {
        kept = {version, {}, std::nullopt};
        return std::nullopt;
    }
    if (!kept.cleanText.empty() && text == kept.cleanText) {
        kept.readsVersion = version;
        return kept.model;
    }
    const Json root = ParseStoredText(text);
    std::vector<std::string> problems;
    UserModel model = FirstLoginRecord();
    if (const Json* element = StoredElement(root, problems)) {
        ReadUserModelMembers(*element, model, problems);
    }
    EnsurePlayableActiveCannon(model, problems);
    if (!problems.empty()) {
        kept = {};
        KeepAndRepair(text, model, problems);
    } else {
        kept = {version, text, model};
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

void DatabaseHelper::SetCannonCatalogue(std::vector<int> cannonIds) {
    CannonCatalogue() = std::move(cannonIds);
    // A record read under the old catalogue may name a cannon the new one lacks.
    Kept() = {};
}

void DatabaseHelper::CheckFirstLogin() {
    Prefs::Transaction([] {
        if (!GetUserModel()) {
            SetUserModel(FirstLoginRecord());
        }
    });
}

void DatabaseHelper::ChangeUserModel(const std::function<void(UserModel&)>& change) {
    Prefs::Transaction([change] {
        UserModel model = StoredRecord();
        change(model);
        SetUserModel(model);
    });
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
    ChangeUserModel([balance, amount](UserModel& model) {
        model.*balance = SaturatingAdd(model.*balance, amount);
    });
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
    Prefs::Transaction([] { Prefs::SetInt(kPlayCountKey, SaturatingAdd(GetPlayCount(), 1)); });
}
int DatabaseHelper::GetPlayCount() {
    return Prefs::GetInt(kPlayCountKey, 0);
}

void DatabaseHelper::IncrementSessionCount() {
    Prefs::Transaction(
        [] { Prefs::SetInt(kSessionCountKey, SaturatingAdd(GetSessionCount(), 1)); });
}
int DatabaseHelper::GetSessionCount() {
    return Prefs::GetInt(kSessionCountKey, 0);
}

// ---- cannon buying ----

namespace {

// The gem balance of kind 1 to 4 against the cannon's price in that kind.
bool Covers(const UserModel& record, const Cannon& cannon, int gemKind) {
    switch (gemKind) {
        case 1:
            return record.Gem1 >= cannon.CannonPriceGem1;
        case 2:
            return record.Gem2 >= cannon.CannonPriceGem2;
        case 3:
            return record.Gem3 >= cannon.CannonPriceGem3;
        case 4:
            return record.Gem4 >= cannon.CannonPriceGem4;
        default:
            return false;
    }
}

bool CoversAll(const UserModel& record, const Cannon& cannon) {
    return Covers(record, cannon, 1) && Covers(record, cannon, 2) && Covers(record, cannon, 3) &&
           Covers(record, cannon, 4);
}

}  // namespace

bool DatabaseHelper::Owns(const UserModel& record, int cannonId) {
    return std::find(record.HaveCannons.begin(), record.HaveCannons.end(), cannonId) !=
           record.HaveCannons.end();
}

bool DatabaseHelper::BuyNewCannon(const Cannon& cannon) {
    UserModel record = StoredRecord();
    if (Owns(record, cannon.CannonId) || !CoversAll(record, cannon)) {
        return false;
    }
    record.HaveCannons.push_back(cannon.CannonId);
    record.ActiveCannon = cannon.CannonId;
    record.Gem1 = SaturatingAdd(record.Gem1, -cannon.CannonPriceGem1);
    record.Gem2 = SaturatingAdd(record.Gem2, -cannon.CannonPriceGem2);
    record.Gem3 = SaturatingAdd(record.Gem3, -cannon.CannonPriceGem3);
    record.Gem4 = SaturatingAdd(record.Gem4, -cannon.CannonPriceGem4);
    SetUserModel(record);
    return true;
}

void DatabaseHelper::SetActiveCannon(int cannonId) {
    UserModel record = StoredRecord();
    record.ActiveCannon = cannonId;
    SetUserModel(record);
}

int DatabaseHelper::CheckReadyForBuyAnyCannon(const std::vector<Cannon*>& cannons) {
    const UserModel record = StoredRecord();
    return static_cast<int>(std::count_if(cannons.begin(), cannons.end(), [&](const Cannon* c) {
        return c != nullptr && !Owns(record, c->CannonId) && CoversAll(record, *c);
    }));
}

bool DatabaseHelper::CheckReadyForBuyGem(const Cannon& cannon, int gemKind) {
    const UserModel record = StoredRecord();
    return !Owns(record, cannon.CannonId) && Covers(record, cannon, gemKind);
}

bool DatabaseHelper::CheckReadyForBuyGem1(const Cannon& cannon) {
    return CheckReadyForBuyGem(cannon, 1);
}
bool DatabaseHelper::CheckReadyForBuyGem2(const Cannon& cannon) {
    return CheckReadyForBuyGem(cannon, 2);
}
bool DatabaseHelper::CheckReadyForBuyGem3(const Cannon& cannon) {
    return CheckReadyForBuyGem(cannon, 3);
}
bool DatabaseHelper::CheckReadyForBuyGem4(const Cannon& cannon) {
    return CheckReadyForBuyGem(cannon, 4);
}

}  // namespace skyvolley
