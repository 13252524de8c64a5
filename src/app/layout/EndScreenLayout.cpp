#include "app/layout/UiBuilder.h"

namespace skyvolley {

void UiBuilder::BuildEndPanel(GameObject& root) {
    GameObject& panel = PanelShell("EndPanel", &root);
    Name("endPanel", panel);
    GameObject& card = Card(panel, {140, 250, 800, 1000});
    Text("GameOverTitle", &card, {0, 40, 800, 120}, "GAME OVER", 88.0f, true);
    Text("EndScoreCaption", &card, {0, 200, 800, 60}, "SCORE", 40.0f).color = kSoftWhite;
    Label& score = Text("EndScoreText", &card, {0, 260, 800, 140}, "", 110.0f, true);
    score.richText = true;
    Name("endScoreText", score.gameObject());
    Label& best = Text("EndHighScoreText", &card, {0, 410, 800, 60}, "", 44.0f);
    best.color = kGold;
    Name("endHighScoreText", best.gameObject());
    GameObject& revive = ButtonFor("ReviveButton", &card, {150, 560, 500, 160}, "button.revive",
                                   "Revive", Game(&GameManager::Revive), "REVIVE");
    Picture("ReviveVideoIcon", &revive, {20, 45, 70, 70}, "icon.video");
    Name("reviveButton", revive);
    ButtonFor("RestartButton", &card, {150, 770, 500, 160}, "button.restart", "RestartButton",
              Game(&GameManager::RestartButton), "RESTART");
}

}  // namespace skyvolley
