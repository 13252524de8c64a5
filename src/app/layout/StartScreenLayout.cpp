/*
 * Builds the start menu: title, best score, reward video button, continue and play buttons, and
 * tiles leading to the other screens. Most buttons call GameManager, while the ranking, awards and
 * reward buttons go straight to their own bound components. The continue button and the cannon
 * badge start hidden and are recorded so that they can be shown when they apply.
 */
#include "app/layout/UiBuilder.h"
#include "services/PlayGames.h"
#include "services/RewardButton.h"

namespace skyvolley {

void UiBuilder::BuildStartPanel(GameObject& root) {
    GameObject& panel = PanelShell("StartPanel", &root);
    // PanelShell hides each panel it makes, so this one has to be switched back on to be visible
    // once built.
    panel.SetActive(true);
    Name("startPanel", panel);
    // The title stands below the losing line's beam, which crosses the screen above it.
    Text("Title", &panel, {90, 230, 900, 200}, "SKY VOLLEY", 110.0f, true).color = kGold;
    Picture("BestIcon", &panel, {390, 440, 80, 80}, "icon.crown");
    Label& best = Text("HighScoreText", &panel, {480, 435, 300, 90}, "0", 64.0f, true,
                       platform::HorizontalAlign::Left);
    best.richText = true;
    Name("highScoreText", best.gameObject());

    RewardVideoButton("StartRewardButton", &panel, {340, 535, 400, 110});

    // Offered above PLAY only while a game is kept to go on with.
    GameObject& resume =
        ButtonFor("ContinueButton", &panel, {290, 652, 500, 100}, "button.play", "ContinueButton",
                  Game(&GameManager::ContinueButton), "CONTINUE");
    // Its place, 652 to 752, lies between the reward button, ending at 645, and PLAY at 760, so
    // showing it moves nothing else.
    resume.SetActive(false);
    Name("continueButton", resume);

    GameObject& play = ButtonFor("StartButton", &panel, {290, 760, 500, 170}, "button.play",
                                 "StartButton", Game(&GameManager::StartButton), "PLAY");
    Pulse(play, 1.0f, 1.05f, 0.6f);  // the way into the game breathes gently

    GameObject& cannons =
        ButtonFor("CannonsButton", &panel, {170, 1040, 220, 220}, "button.cannons", "SkinsButton",
                  Game(&GameManager::SkinsButton));
    CaptionBelow(cannons, "CANNONS");
    // The badge counts the cannons the player could buy right now.
    GameObject& badge =
        Picture("ReadyForBuyCountImage", &cannons, {160, -20, 80, 80}, "badge.count");
    Label& count = Text("ReadyForBuyCountText", &badge, {0, 0, 80, 80}, "0", 40.0f, true);
    badge.SetActive(false);
    // The pulse scales the badge object, and the number moves with it as its child.
    Pulse(badge, 1.0f, 1.15f, 0.4f);
    // Two keys are needed: the image to show or hide the badge, the text to set the number.
    Name("readyForBuyCountImage", badge);
    Name("readyForBuyCountText", count.gameObject());

    CaptionBelow(ButtonFor("GemExchangeButton", &panel, {430, 1040, 220, 220}, "button.gems",
                           "ShopPanelActivation", Game(&GameManager::ShopPanelActivation)),
                 "GEMS");
    CaptionBelow(ButtonFor("SettingsButton", &panel, {690, 1040, 220, 220}, "button.settings",
                           "SettingsPanelActivation", Game(&GameManager::SettingsPanelActivation)),
                 "SETTINGS");

    // The game service's own screens.
    CaptionBelow(ButtonFor("LeaderboardButton", &panel, {300, 1330, 220, 220}, "button.leaderboard",
                           "ShowLeaderboard", Call(bind_.playGames, &PlayGames::ShowLeaderboard)),
                 "RANKING");
    CaptionBelow(
        ButtonFor("AchievementsButton", &panel, {560, 1330, 220, 220}, "button.achievements",
                  "ShowAchievements", Call(bind_.playGames, &PlayGames::ShowAchievements)),
        "AWARDS");
}

void UiBuilder::RewardVideoButton(std::string name, GameObject* parent, UiRect rect) {
    // The "+15" is only caption text; changing it here does not change what the reward pays.
    GameObject& button =
        ButtonFor(std::move(name), parent, rect, "button.reward", "ShowRewardVideo",
                  Call(bind_.rewardButton, &RewardButton::ShowRewardVideo), "+15");
    // The name was moved into ButtonFor, so it must be read back from the button. The icon is
    // centred by height: for 110 it starts at 55 - 40 = 15.
    Picture(button.name() + "VideoIcon", &button, {24, rect.height * 0.5f - 40, 80, 80},
            "icon.video");
}

}  // namespace skyvolley
