#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/UserModel.h"
#include "platform/Json.h"

namespace skyvolley {

class Cannon;

// The only code that reads or writes the player record. The store is the one source of truth:
// every read goes by what it holds now (reusing what was made of it while the store says it is
// unchanged) and every change writes the whole record back. Runs on the game thread; works on the
// process's current platform::Prefs.
class DatabaseHelper {
  public:
    DatabaseHelper() = delete;

    static constexpr std::string_view kUserModelKey = "UserModel";
    static constexpr std::string_view kPlayCountKey = "PlayCount";
    static constexpr std::string_view kSessionCountKey = "SessionCount";
    // Where an unreadable record's text is kept; later ones get ".2", ".3", ...
    static constexpr std::string_view kUnreadableBackupKey = "UserModel.unreadable";

    // The stored form's outer object: {"Items":[...]}.
    template <typename T>
    struct Wrapper {
        std::vector<T> Items;

        friend void to_json(platform::Json& json, const Wrapper& wrapper) {
            json = platform::Json::object();
            json["Items"] = wrapper.Items;
        }
        friend void from_json(const platform::Json& json, Wrapper& wrapper) {
            json.at("Items").get_to(wrapper.Items);
        }
    };

    // Throws platform::Json::exception when `json` is not a wrapper of T elements.
    template <typename T>
    static std::vector<T> FromJson(const std::string& json) {
        return platform::Json::parse(json).template get<Wrapper<T>>().Items;
    }

    // Compact text, every member written.
    template <typename T>
    static std::string ToJson(const std::vector<T>& array) {
        return platform::Json(Wrapper<T>{array}).dump();
    }

    // None when no record is stored. A stored text that cannot be used as a record is never
    // thrown away: it is kept under kUnreadableBackupKey, the debug log says so once, and the
    // record is repaired and stored again. What can be read is kept, member by member (see
    // ReadUserModelMembers; a number too large for a float costs only its own member); a member
    // that is missing or of the wrong type takes its first-login value; with no readable record
    // at all the first-login record is used. The player always owns a cannon and uses an owned
    // one that the catalogue has: an empty cannon list becomes [1], and an active cannon that is
    // not owned or not in the catalogue becomes the first owned one that is, or else the
    // catalogue's first cannon, which is then owned too.
    static std::optional<UserModel> GetUserModel();
    static void SetUserModel(const UserModel& userModel);
    // The record's visual-effects switch; off when no record is stored.
    static bool EffectsOpen();

    static UserModel FirstLoginRecord();
    // Stores the first-login record unless a record is stored.
    static void CheckFirstLogin();

    // The cannon ids the game's catalogue offers, which the record's active cannon must be one
    // of; the scene sets them when it is built. Empty (the start) checks ownership only.
    static void SetCannonCatalogue(std::vector<int> cannonIds);

    // Reads the record, lets `change` change it and stores it, as one transaction of the store,
    // so that no other copy of the game writes in between. `change` must own what it uses: it
    // may run again when the save file could not take the change at once.
    static void ChangeUserModel(const std::function<void(UserModel&)>& change);

    // Read-modify-write of the record. Amounts may be negative; a balance may go below zero
    // (callers check before spending) but stops at the 32-bit limits instead of wrapping round.
    // Like the getters, these create the first-login record first if none is stored yet.
    static void AddToBalance(int UserModel::*balance, int amount);
    static void AddCoin(int coin);
    static void AddGem1(int gem1);
    static void AddGem2(int gem2);
    static void AddGem3(int gem3);
    static void AddGem4(int gem4);
    static int GetCoin();
    static int GetGem1();
    static int GetGem2();
    static int GetGem3();
    static int GetGem4();

    static void IncrementPlayCount();
    static int GetPlayCount();
    static void IncrementSessionCount();
    static int GetSessionCount();

    // The cannon buying rules. Each reads the record afresh; the ones that change it write it
    // back at once. A balance equal to a price covers it.
    static bool Owns(const UserModel& record, int cannonId);
    // Appends the cannon to the owned ones, makes it active and takes its four prices off the
    // gem balances; false, with nothing changed, when it is owned already or not affordable.
    static bool BuyNewCannon(const Cannon& cannon);
    static void SetActiveCannon(int cannonId);
    // How many cannons of the list the player does not own and could buy now.
    static int CheckReadyForBuyAnyCannon(const std::vector<Cannon*>& cannons);
    // Not owned, and that one gem balance covers the cannon's price in that kind.
    static bool CheckReadyForBuyGem1(const Cannon& cannon);
    static bool CheckReadyForBuyGem2(const Cannon& cannon);
    static bool CheckReadyForBuyGem3(const Cannon& cannon);
    static bool CheckReadyForBuyGem4(const Cannon& cannon);

  private:
    static UserModel StoredRecord();
    static bool CheckReadyForBuyGem(const Cannon& cannon, int gemKind);
};

}  // namespace skyvolley
