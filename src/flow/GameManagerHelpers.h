// What the game controller's two source files, its game life and its menus, share. Private to
// GameManager; include it only from its own source files.
#pragma once

#include "flow/DatabaseHelper.h"
#include "platform/GameObject.h"
#include "platform/References.h"

namespace skyvolley::game_manager_detail {

inline constexpr float kTouchGuardSeconds = 0.15f;

using platform::ComponentOn;

inline UserModel StoredRecord() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

}  // namespace skyvolley::game_manager_detail
