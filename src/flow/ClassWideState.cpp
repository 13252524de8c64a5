/*
 * Returns static state to its starting values: three classes reset their own through ResetStatics,
 * while the skill, map and analytics values are set directly here.
 */
#include "flow/ClassWideState.h"

#include "flow/GameManager.h"
#include "progression/MapManager.h"
#include "progression/SkillManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "services/PlayGames.h"

namespace skyvolley {

void ResetClassWideState() {
    GameManager::ResetStatics();
    AdManager::ResetStatics();
    PlayGames::ResetStatics();
    SkillManager::Skill4IsActiveRound = 0;
    // Minus one lies below every zero-based index, so it matches no step, as zero could.
    MapManager::currentActiveStepIndex = -1;
    Analytics::Clear();
    Analytics::SetClock(nullptr);
}

}  // namespace skyvolley
