#include "playfield/EndLine.h"

#include <functional>

#include "flow/GameManager.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "playfield/Obstacle.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

constexpr float kInterstitialWait = 0.5f;

// A block's collider sits on the child of its root; removing the root removes the whole
// block rather than leaving an empty root rising under the pool.
platform::GameObject& WholeObject(platform::GameObject& touched) {
    if (const auto* block = touched.GetComponent<Obstacle>()) {
        if (block->parentTransform != nullptr) {
            return *block->parentTransform;
        }
    }
    return touched;
}

}  // namespace

void EndLine::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject& touched = other.gameObject();
    const bool isBlock = touched.CompareTag("Obstacle");
    if (!isBlock && !touched.CompareTag("PowerUp") && !touched.CompareTag("Token")) {
        return;
    }
    scene().Destroy(WholeObject(touched));
    if (!isBlock) {
        return;
    }

    GameManager& game = scene().RequireObjectOfType<GameManager>("EndLine");
    game.gameIsOver = true;
    Analytics::LogEvent("oyun_bitti_yandi");
    scene().RequireObjectOfType<AudioManager>("EndLine").DeathSound();
    if (adManager->interstitialAdLoaded) {
        Analytics::LogEvent("oyun_bitti_reklam_yuklendi");
        StartCoroutine(InterstitialThenEndPanel());
    } else {
        Analytics::LogEvent("oyun_bitti_reklam_yuklenmedi");
        game.EndPanelActivation();
    }
}

// The sequence belongs to the game that was lost: once that game is cleared (home from the
// pause panel, or a new game at once) neither the interstitial nor the end panel may follow.
platform::Routine EndLine::InterstitialThenEndPanel() {
    const std::function<void()> showInterstitial =
        GameManager::ForThisGame(scene(), [this] { adManager->ShowAdmobInterstitial(); });
    // ForThisGame runs it only while that game's controller is there and current.
    const std::function<void()> showEndPanel = GameManager::ForThisGame(scene(), [this] {
        scene().RequireObjectOfType<GameManager>("EndLine").EndPanelActivation();
    });
    co_await platform::WaitForSeconds{kInterstitialWait};
    showInterstitial();
    co_await platform::WaitForSeconds{kInterstitialWait};
    showEndPanel();
}

}  // namespace skyvolley
