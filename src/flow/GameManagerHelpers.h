// What the game controller's two source files, its game life and its menus, share. Private to
// GameManager; include it only from its own source files.
#pragma once

#include <string_view>

#include "flow/DatabaseHelper.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace skyvolley::game_manager_detail {

inline constexpr float kTouchGuardSeconds = 0.15f;

inline void Show(platform::GameObject* object, bool visible) {
    if (object != nullptr) {
        object->SetActive(visible);
    }
}

inline void Enable(platform::Component* component, bool enabled) {
    if (component != nullptr) {
        component->SetEnabled(enabled);
    }
}

inline UserModel StoredRecord() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

}  // namespace skyvolley::game_manager_detail
