/*
 * Builds the pause menu, a panel that starts hidden and is recorded under a name, with a card
 * centred across 1080 units (190 + 700 + 190) whose two buttons call GameManager operations.
 */
#include "app/layout/UiBuilder.h"

namespace skyvolley {

void UiBuilder::BuildPausePanel(GameObject& root) {
    GameObject& panel = PanelShell("PausedPanel", &root);
    Name("pausedPanel", panel);
    GameObject& card = Card(panel, {190, 450, 700, 700});
    Text("PausedTitle", &card, {0, 50, 700, 120}, "PAUSED", 88.0f, true);
    ButtonFor("ResumeButton", &card, {100, 230, 500, 160}, "button.resume", "ResumeButton",
              Game(&GameManager::ResumeButton), "RESUME");
    ButtonFor("HomeButton", &card, {100, 450, 500, 160}, "button.home", "HomeButton",
              Game(&GameManager::HomeButton), "HOME");
}

}  // namespace skyvolley
