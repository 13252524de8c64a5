#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {
class AnimationPlayer;
class Label;
}  // namespace platform

namespace skyvolley {

class AudioManager;

// The running game's score and the balance labels; the one way play adds score, coins and
// gems.
class ScoreManager : public platform::Component {
  public:
    ScoreManager();

    platform::Label* scoreText = nullptr;
    platform::Label* tokenText = nullptr;
    platform::Label* gem1Text = nullptr;
    platform::Label* gem2Text = nullptr;
    platform::Label* gem3Text = nullptr;
    platform::Label* gem4Text = nullptr;
    platform::Label* damageText = nullptr;
    platform::GameObject* gem1Icon = nullptr;
    platform::GameObject* gem2Icon = nullptr;
    platform::GameObject* gem3Icon = nullptr;
    platform::GameObject* gem4Icon = nullptr;
    platform::Template gem1Object;
    platform::Template gem2Object;
    platform::Template gem3Object;
    platform::Template gem4Object;
    int score = 0;

    void Start() override;

    void IncrementScore(int value);
    void IncrementScoreContinously();
    void IncrementToken();
    void IncrementToken(int countOfToken);
    void IncrementGem(int gemType);
    void DecrementToken(int decreaseValue);
    void UpdateTokenText();
    void ClearScoreText();

    // The icon and flying-gem template of a gem kind (1 to 4); nullptr otherwise.
    platform::GameObject* GemIcon(int gemType) const;
    const platform::Template* GemTemplate(int gemType) const;

  private:
    bool GameIsOver() const;
    AudioManager* Audio() const;
    platform::AnimationPlayer* scoreTextAnim = nullptr;
    platform::AnimationPlayer* tokenTextAnim = nullptr;
};

}  // namespace skyvolley
