/*
 * Keeps a running tally of coins and gems as JSON text under one preference key, beside the
 * player's record that holds the balances. Credit raises both together, HoldBack moves the tallied
 * amounts out of the record and marks the tally held, and then either GiveBack returns them or
 * Settle drops the tally and leaves the record as it is. Nothing is cached: each operation reads
 * the tally from the store again.
 */
#include "flow/RunCredits.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "flow/DatabaseHelper.h"
#include "flow/SaturatingAdd.h"
#include "flow/UserModel.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace skyvolley {

namespace {

using platform::Json;
using platform::Prefs;

// Where each kind is kept in the record.
constexpr int UserModel::*kBalances[RunCredits::kKinds] = {
    &UserModel::Coin, &UserModel::Gem1, &UserModel::Gem2, &UserModel::Gem3, &UserModel::Gem4};

bool IsEmpty(const RunCredits::Tally& tally) {
    return std::all_of(tally.amounts.begin(), tally.amounts.end(),
                       [](int amount) { return amount == 0; });
}

void Write(const RunCredits::Tally& tally) {
    // The gems' array leaves out coins, so kind 1 sits at index 0 and kind 4 at index 3; Parse
    // shifts by the same one.
    Json gems = Json::array();
    for (int kind = 1; kind < RunCredits::kKinds; ++kind) {
        gems.push_back(tally.amounts[kind]);
    }
    const Json text = {
        {"coins", tally.amounts[RunCredits::kCoin]}, {"gems", gems}, {"held", tally.held}};
    Prefs::SetString(RunCredits::kKey, text.dump());
}

RunCredits::Tally Parse(const std::string& text) {
    const Json json = Json::parse(text);
    RunCredits::Tally tally;
    tally.amounts[RunCredits::kCoin] = json.at("coins").get<int>();
    const Json& gems = json.at("gems");
    if (!gems.is_array() || gems.size() != RunCredits::kKinds - 1) {
        throw std::out_of_range("\"gems\" is not four numbers");
    }
    for (int kind = 1; kind < RunCredits::kKinds; ++kind) {
        tally.amounts[kind] = gems.at(kind - 1).get<int>();
    }
    tally.held = json.at("held").get<bool>();
    return tally;
}

}  // namespace

RunCredits::Tally RunCredits::Read() {
    if (!Prefs::HasKey(kKey)) {
        return {};
    }
    const std::string text = Prefs::GetString(kKey);
    try {
        return Parse(text);
    } catch (const std::exception& fault) {
        // Only a replay's double pay rides on it; losing it costs nothing else.
        platform::Log::Line("RunCredits: the stored tally cannot be read (" +
                            std::string(fault.what()) + "); counting from nothing: " + text);
        return {};
    }
}

bool RunCredits::Credit(int kind, int amount) {
    if (kind < 0 || kind >= kKinds) {
        return false;
    }
    Prefs::Transaction([kind, amount] {
        DatabaseHelper::AddToBalance(kBalances[kind], amount);
        Tally tally = Read();
        tally.amounts[kind] = SaturatingAdd(tally.amounts[kind], amount);
        Write(tally);
    });
    return true;
}

// With the key gone, Read yields an empty tally that is not held, so the next HoldBack starts
// afresh.
void RunCredits::Settle() {
    Prefs::DeleteKey(kKey);
}

bool RunCredits::HoldBack() {
    const Tally before = Read();
    if (before.held || IsEmpty(before)) {
        return false;
    }
    Prefs::Transaction([] {
        Tally tally = Read();
        if (tally.held) {
            return;
        }
        // The tally is cut down to what was really taken, so that GiveBack cannot return more.
        // With 12 coins tallied and 5 in the record, 5 are taken, the record drops to 0 and the
        // tally keeps 5.
        DatabaseHelper::ChangeUserModel([&tally](UserModel& record) {
            for (int kind = 0; kind < kKinds; ++kind) {
                // A negative count (a paid flight taken back) is nothing to hold.
                const int taken =
                    std::clamp(tally.amounts[kind], 0, std::max(record.*kBalances[kind], 0));
                record.*kBalances[kind] -= taken;
                tally.amounts[kind] = taken;
            }
        });
        tally.held = true;
        Write(tally);
    });
    return true;
}

bool RunCredits::GiveBack() {
    if (!Prefs::HasKey(kKey)) {
        return false;
    }
    // Read before the transaction, because Settle deletes the key in it and the flag would then
    // read false.
    const bool wasHeld = Read().held;
    Prefs::Transaction([] {
        const Tally tally = Read();
        // A tally that is not held is still in the record, so adding it here would pay it twice;
        // only the key goes.
        if (tally.held) {
            DatabaseHelper::ChangeUserModel([&tally](UserModel& record) {
                for (int kind = 0; kind < kKinds; ++kind) {
                    record.*kBalances[kind] =
                        SaturatingAdd(record.*kBalances[kind], tally.amounts[kind]);
                }
            });
        }
        Settle();
    });
    return wasHeld;
}

}  // namespace skyvolley
