#pragma once

#include <string>
#include <vector>

#include "platform/Json.h"

namespace skyvolley {

// The player record: balances, cannons and settings, stored as JSON under "UserModel" by
// DatabaseHelper. A record made here has zeros, false and an empty cannon list (the stored form
// has no "no list" state; an empty list stands for it). The first-login values are set only by
// DatabaseHelper::CheckFirstLogin.
struct UserModel {
    int Coin = 0;
    int Gem1 = 0;
    int Gem2 = 0;
    int Gem3 = 0;
    int Gem4 = 0;
    int ActiveCannon = 0;
    std::vector<int> HaveCannons;  // owned cannon ids, in the order they were acquired
    float SoundMusic = 0.0f;       // 0 to 1
    float SoundEffect = 0.0f;      // 0 to 1
    bool EffectsOpen = false;
    bool AutoSpeedButtonClick = false;
    bool Background3d = false;

    bool operator==(const UserModel&) const = default;
};

// Members are written in declaration order, each one always, as the stored text requires.
void to_json(platform::Json& json, const UserModel& model);
// Strict: throws platform::Json::exception when `json` is not an object or a member is missing
// or of the wrong type. (DatabaseHelper::GetUserModel reads a stored record leniently instead.)
void from_json(const platform::Json& json, UserModel& model);

// Lenient reading for saves that went wrong: every member of `json` (an object) that is present
// and of the right type replaces its field in `model`; any other member leaves its field as it
// was and is described in `problems`. An integer must be whole and fit 32 bits (a whole number
// written with a fraction part is taken, and noted); a volume may be any number, clamped to 0
// to 1; a cannon list keeps its distinct integer entries and drops the rest.
void ReadUserModelMembers(const platform::Json& json, UserModel& model,
                          std::vector<std::string>& problems);

}  // namespace skyvolley
