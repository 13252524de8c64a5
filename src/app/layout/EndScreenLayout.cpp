/*
 * Builds the game-over panel: a card holding the result texts with the revive and restart buttons,
 * and a reward button below it. Rectangles are relative to the parent element, and texts that
 * depend on the finished game start empty, to be reached later by the names given here.
 */
#include "app/layout/UiBuilder.h"

namespace skyvolley {

void UiBuilder::BuildEndPanel(GameObject& root) {
    GameObject& panel = PanelShell("EndPanel", &root);
    Name("endPanel", panel);
    GameObject& card = Card(panel, {140, 250, 800, 1000});
    Text("GameOverTitle", &card, {0, 30, 800, 110}, "GAME OVER", 88.0f, true);
    Text("EndScoreCaption", &card, {0, 160, 800, 50}, "SCORE", 40.0f).color = kSoftWhite;
    Label& score = Text("EndScoreText", &card, {0, 210, 800, 130}, "", 110.0f, true);
    score.richText = true;
    Name("endScoreText", score.gameObject());
    Label& best = Text("EndHighScoreText", &card, {0, 345, 800, 50}, "", 44.0f);
    best.color = kGold;
    Name("endHighScoreText", best.gameObject());
    // A new best beats its drum: it pulses until the panel goes.
    Label& newBest = Text("NewBestText", &card, {0, 400, 800, 70}, "NEW BEST!", 60.0f, true);
    newBest.color = kGold;
    Pulse(newBest.gameObject(), 1.0f, 1.12f, 0.45f);
    // Starts hidden, so the card claims no record until this element is activated.
    newBest.gameObject().SetActive(false);
    Name("newBestText", newBest.gameObject());
    Label& earnings = Text("EndEarningsText", &card, {0, 478, 800, 50}, "", 38.0f);
    earnings.color = kSoftWhite;
    Name("endEarningsText", earnings.gameObject());
    GameObject& revive = ButtonFor("ReviveButton", &card, {150, 570, 500, 160}, "button.revive",
                                   "Revive", Game(&GameManager::Revive), "REVIVE");
    // A child of the button, so it moves and hides with it; 45 + 70 + 45 = 160 centres it
    // vertically.
    Picture("ReviveVideoIcon", &revive, {20, 45, 70, 70}, "icon.video");
    Name("reviveButton", revive);
    ButtonFor("RestartButton", &card, {150, 770, 500, 160}, "button.restart", "RestartButton",
              Game(&GameManager::RestartButton), "RESTART");
    // Placed on the panel because it lies outside the card, which ends at 250 + 1000 = 1250,
    // leaving a gap of 50.
    RewardVideoButton("EndRewardButton", &panel, {340, 1300, 400, 150});
}

}  // namespace skyvolley
