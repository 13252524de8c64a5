#pragma once

// The flags and counters that live in class-wide fields outlast a scene; a test that builds a
// game puts them back to their program-start values first, so that it plays like a fresh launch
// whatever ran before it in the process.

#include "flow/GameManager.h"
#include "progression/MapManager.h"
#include "progression/SkillManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"

namespace test_support {

inline void ResetClassWideGameState() {
    skyvolley::GameManager::ResetStatics();
    skyvolley::AdManager::ResetStatics();
    skyvolley::SkillManager::Skill4IsActiveRound = 0;
    skyvolley::MapManager::currentActiveStepIndex = -1;
    skyvolley::Analytics::Clear();
    skyvolley::Analytics::SetClock(nullptr);
}

}  // namespace test_support
