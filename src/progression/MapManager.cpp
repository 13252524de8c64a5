/*
 * Derives the current map from the score: the number of change steps reached, minus one, so -1
 * means that none is reached. CheckMapChange compares this with the static index that Spawner also
 * reads, swaps the background when they differ, and adds flash, sound and particles for a move
 * upwards if effects are allowed. ArrangeMapSteps works independently of that index, lighting the
 * panel's steps and writing the progress line.
 */
#include "progression/MapManager.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/Scene.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/MapStep.h"
#include "progression/ScoreManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {
constexpr float kFadeInSeconds = 0.8f;
constexpr float kFadeOutSeconds = 0.2f;
}  // namespace

std::vector<MapStep*> MapManager::GetMapChangeSteps() const {
    std::vector<MapStep*> changeSteps;
    for (MapStep* step : steps) {
        if (step != nullptr && step->mapChangePoint) {
            changeSteps.push_back(step);
        }
    }
    return changeSteps;
}

int MapManager::CurrentScore() {
    return scoreManager->score;
}

void MapManager::CheckMapChange(bool canEffect) {
    const std::vector<MapStep*> changeSteps = GetMapChangeSteps();
    const int score = CurrentScore();
    // Change steps at 0, 100 and 250 with a score of 120 give a count of 2 and so index 1. A
    // threshold equal to the score counts as reached.
    const int index = -1 + static_cast<int>(std::count_if(
                               changeSteps.begin(), changeSteps.end(),
                               [score](const MapStep* s) { return s->ScorePoint <= score; }));
    if (index != currentActiveStepIndex) {
        ShowMap(index, changeSteps);
        // The member still holds the previous map here, which is why it is assigned last. A
        // falling score changes the picture quietly.
        if (index > currentActiveStepIndex && canEffect) {
            PlayChangeEffects(index);
        }
    }
    currentActiveStepIndex = index;
}

int MapManager::MapCount() const {
    return static_cast<int>(GetMapChangeSteps().size());
}

void MapManager::RestoreMap(int index) {
    ShowMap(index, GetMapChangeSteps());
    // Storing the index also keeps the next CheckMapChange from treating the restored map as new,
    // provided the score gives the same index.
    currentActiveStepIndex = index;
}

void MapManager::ShowMap(int index, const std::vector<MapStep*>& changeSteps) {
    // Below the first change step the picture already showing stays.
    if (index < 0) {
        return;
    }
    platform::Image* image = &platform::ComponentOn<platform::Image>(backgroundImage);
    const auto slot = static_cast<std::size_t>(index);
    if (slot < mapBackgrounds.size()) {
        image->sprite = mapBackgrounds[slot];
    }
    // The slot follows list order while the index counts thresholds, so the scale fits the map
    // when change steps are listed by rising ScorePoint. A map without a picture keeps the old
    // sprite but still takes its own scale.
    if (slot < changeSteps.size()) {
        image->pixelsPerUnitMultiplier = changeSteps[slot]->ImagePixelsPerUnit;
    }
}

void MapManager::PlayChangeEffects(int index) {
    StartCoroutine(FlashEffect(&*flashEffect, 0.0f));
    audioManager->MapChangeSound();
    mapChangeParticle->Play();
    Analytics::LogEvent("map_degisti", "KacinciMap", index);
}

void MapManager::ArrangeMapSteps() {
    const int score = CurrentScore();
    const MapStep* next = nullptr;
    for (MapStep* step : steps) {
        if (step != nullptr) {
            step->ActiveOrPassiveStep(score >= step->ScorePoint);
            // Finds the lowest threshold above the score in any list order: for 400, 100 and 250
            // at score 120, next ends as 250.
            if (step->ScorePoint > score &&
                (next == nullptr || step->ScorePoint < next->ScorePoint)) {
                next = step;
            }
        }
    }
    progressText->SetText(ProgressLine(score, next));
}

// "SCORE 120   NEXT STEP AT 250", or the last step reached.
std::string MapManager::ProgressLine(int score, const MapStep* next) {
    std::ostringstream line;
    line << "SCORE " << score << "   ";
    if (next != nullptr) {
        line << "NEXT STEP AT " << next->ScorePoint;
    } else {
        line << "EVERY STEP REACHED";
    }
    return line.str();
}

platform::Routine MapManager::FlashEffect(platform::FaderGroup* group, float delay) {
    if (delay != 0.0f) {
        co_await platform::WaitForSeconds{delay};
    }
    // A frame of 0.016 s adds 0.016 / 0.8 = 0.02, about 50 frames from dark to full. Clamping
    // lands alpha exactly on 1, from where the fade-out starts.
    while (group->alpha < 1.0f) {
        group->alpha = std::min(1.0f, group->alpha + time().deltaTime() / kFadeInSeconds);
        co_await platform::NextFrame{};
    }
    while (group->alpha > 0.0f) {
        group->alpha = std::max(0.0f, group->alpha - time().deltaTime() / kFadeOutSeconds);
        co_await platform::NextFrame{};
    }
}

}  // namespace skyvolley
