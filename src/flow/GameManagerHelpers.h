// What the game controller's two source files, its game life and its menus, share. Private to
// GameManager; include it only from its own source files.
#pragma once

#include <stdexcept>
#include <string>

#include "flow/DatabaseHelper.h"
#include "platform/GameObject.h"
#include "platform/References.h"

namespace skyvolley::game_manager_detail {

inline constexpr float kTouchGuardSeconds = 0.15f;

// The control or component of that kind on an object the controller refers to. The scene wires
// each such object for what it carries, so one without it is a wiring fault.
template <class T>
T& ComponentOn(const platform::Reference<platform::GameObject>& object) {
    if (T* found = object->GetComponent<T>()) {
        return *found;
    }
    throw std::logic_error("GameManager." + std::string(object.name()) + " (\"" + object->name() +
                           "\") lacks the " + platform::ReadableTypeName(typeid(T)) +
                           " it is wired for");
}

inline UserModel StoredRecord() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

}  // namespace skyvolley::game_manager_detail
