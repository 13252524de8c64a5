/*
 * Builds what is seen during play: the tiled background, the HUD with its buttons and two pop-up
 * panels, the coin and gem counters, and the ball count in the field. BuildHud makes the HUD root
 * and passes it down, so each helper hangs its elements on a tree that already exists. Elements
 * that must be found later are recorded through Name under a string key, and map steps also go
 * into a list. Taps travel from a button through a weakly held component to GameManager, Control
 * or SkillManager. Pieces that depend on game state start hidden or with placeholder text.
 */
#include "app/layout/UiBuilder.h"
#include "progression/SkillManager.h"

#include <cstddef>
#include <string>

#include "playfield/Control.h"
#include "progression/MapStep.h"

namespace skyvolley {

void UiBuilder::BuildBackground() {
    GameObject& root = Root("Background", kBackgroundOrder);
    GameObject& picture = Stretched("GameBackgroundImage", &root);
    // The first map supplies both the sprite and the tiling density, so content_.maps must hold at
    // least one entry. The picture takes no pointers, which leaves touches on the field alone.
    Image& image = AddImage(picture, content_.maps.front().background, false);
    image.type = Image::Type::Tiled;
    image.pixelsPerUnitMultiplier = content_.maps.front().pixelsPerUnit;
    Name("gameBackgroundImage", picture);
}

void UiBuilder::BuildHud() {
    GameObject& hud = Root("HUD", kHudOrder);
    // The counters get their own canvas at order 20, above the menus at 10, while the HUD stays at
    // 0. Moving them under the HUD root would put them beneath the menus' dimming.
    BuildCounterBar(hud, Root("Counters", kCountersOrder));
    BuildPlayButtons(hud);
    BuildSkillsPanel(hud);
    BuildMapPanel(hud);
    BuildBallCounters();
}

void UiBuilder::BuildCounterBar(GameObject& hud, GameObject& counters) {
    GameObject& pause = ButtonFor("PauseButton", &hud, {20, 20, 110, 110}, "button.pause",
                                  "PauseButton", Game(&GameManager::PauseButton));
    Name("pauseButton", pause);

    Label& score = AnimatedText("ScoreText", &hud, {290, 10, 500, 100}, 84.0f);
    Name("scoreText", score.gameObject());
    Label& best = Text("BestScoreText", &hud, {290, 108, 500, 44}, "", 34.0f);
    best.color = kSoftWhite;
    best.plate = kTextPlate;
    Name("bestScoreText", best.gameObject());

    // The coin counter: the icon the landing coins pulse, and its label.
    GameObject& coin = Picture("TokenImage", &counters, {775, -5, 150, 150}, "coin");
    coin.SetLocalScale(platform::Vector3::One() * kTokenImageRestScale);
    Name("tokenImage", coin);
    // PointOver reads the icon's screen centre now, so the icon must already be placed. The scale
    // set above does not shift that centre, because Boxed puts the pivot there: x is 775 + 75 =
    // 850.
    Name("tokenEffectPoint", PointOver("TokenEffectPoint", coin));
    Label& coins = AnimatedText("TokenText", &counters, {895, 35, 170, 70}, 48.0f,
                                platform::HorizontalAlign::Left);
    Name("tokenText", coins.gameObject());

    for (int kind = 1; kind <= 4; ++kind) {
        // Columns are 115 apart, so x runs 20, 135, 250, 365. The count starts 55 into its column
        // and is 60 wide, ending exactly where the next column begins.
        const float x = 20.0f + static_cast<float>(kind - 1) * 115.0f;
        // Two spellings are needed: the lower-case one forms sprite names and lookup keys, the
        // capitalised one forms object names.
        const std::string gem = "gem" + std::to_string(kind);
        const std::string Gem = "Gem" + std::to_string(kind);
        GameObject& icon = Picture(Gem + "Image", &counters, {x, 150, 50, 50}, gem);
        Name(gem + "Image", icon);
        // The key ending in "Icon" records the field point that gems fly to, not the picture,
        // which is recorded under the key ending in "Image".
        Name(gem + "Icon", PointOver(Gem + "EffectPoint", icon));
        Label& count = Text(Gem + "Text", &counters, {x + 55, 150, 60, 50}, "0", 36.0f, true,
                            platform::HorizontalAlign::Left);
        Name(gem + "Text", count.gameObject());
    }

    Picture("DamageIcon", &counters, {860, 150, 50, 50}, "icon.damage");
    Label& damage = Text("DamageText", &counters, {915, 150, 150, 50}, "", 36.0f, true,
                         platform::HorizontalAlign::Left);
    Name("damageText", damage.gameObject());
}

void UiBuilder::BuildPlayButtons(GameObject& hud) {
    // The lambda copies this weak reference, so it stays valid after the function returns, and a
    // tap does nothing once the Control has gone.
    const platform::Ref<Control> control(bind_.control);
    GameObject& speed = ButtonFor("SpeedButton", &hud, {940, 1780, 120, 120}, "button.speed",
                                  "SpeedButton", [control] {
                                      if (Control* aiming = control.Get()) {
                                          aiming->SpeedButton();
                                      }
                                  });
    // Hidden but still recorded, so that other code can look the button up and show it.
    speed.SetActive(false);
    Name("speedButton", speed);

    // The resting looks are the GameManager's and Control's own: element 0 while closed.
    GameObject& skills =
        ButtonFor("InGameSkillsButton", &hud, {20, 1780, 120, 120}, "button.skills",
                  "InGameSkillsButton", Game(&GameManager::InGameSkillsButton));
    Name("inGameSkillsButton", skills);
    GameObject& maps = ButtonFor("InGameMapButton", &hud, {160, 1780, 120, 120}, "button.map",
                                 "InGameMapButton", Game(&GameManager::InGameMapButton));
    Name("inGameMapButton", maps);

    GameObject& badge = Picture("Skill4IsActiveImage", &hud, {300, 1795, 90, 90}, "badge.skill4");
    Text("Skill4RoundsText", &badge, {0, 0, 90, 90}, "10", 40.0f, true);
    // The rounds label is a child of the badge, so showing or hiding the badge covers both.
    badge.SetActive(false);
    Name("skill4IsActiveImage", badge);
}

void UiBuilder::BuildSkillsPanel(GameObject& hud) {
    // Each skill's card: its picture, its name, and under them its price or the video tag.
    static constexpr const char* kSkillNames[] = {"TWIN STRIKE", "PIERCING BALL", "BIG BLAST",
                                                  "DOUBLE GEMS"};
    // Both tables are indexed by skill - 1. Their entries must stay in the same order, or a card
    // would show one skill's name and use another.
    static constexpr void (SkillManager::*kUseSkill[])() = {
        &SkillManager::UseSkill1, &SkillManager::UseSkill2, &SkillManager::UseSkill3,
        &SkillManager::UseSkill4};
    GameObject& panel = Boxed("InGameSkillsPanel", &hud, {20, 1560, 1040, 200});
    AddImage(panel, "panel.skills");
    panel.SetActive(false);
    Name("inGameSkillsPanel", panel);
    for (int skill = 1; skill <= 4; ++skill) {
        const std::string number = std::to_string(skill);
        const std::string prefix = "Skill" + number;
        // Cards are 240 wide at a step of 255: x is 20, 275, 530, 785, and the last ends at 1025,
        // inside the panel's 1040.
        const float x = 20.0f + static_cast<float>(skill - 1) * 255.0f;
        GameObject& button =
            ButtonFor(prefix + "Button", &panel, {x, 10, 240, 180}, "button.skill" + number,
                      "UseSkill" + number, Call(bind_.skills, kUseSkill[skill - 1]));
        Name("skill" + number + "Button", button);
        Text(prefix + "Name", &button, {4, 84, 232, 36}, kSkillNames[skill - 1], 24.0f, true);

        GameObject& price = Boxed(prefix + "PriceUI", &button, {30, 118, 180, 44});
        Picture(prefix + "PriceCoin", &price, {14, 4, 36, 36}, "coin");
        Label& figure = Text(prefix + "PriceText", &price, {56, 0, 120, 44}, "0", 32.0f, true,
                             platform::HorizontalAlign::Left);
        figure.richText = true;
        Name("skill" + number + "PriceUI", price);

        // This tag has the same rect as the price, so only one of the two should be active at a
        // time. The price starts visible and the tag hidden; both are recorded so that they can be
        // swapped.
        GameObject& video = Boxed(prefix + "WatchAdUI", &button, {30, 118, 180, 44});
        Picture(prefix + "WatchAdIcon", &video, {14, 4, 36, 36}, "icon.video");
        Text(prefix + "WatchAdText", &video, {56, 0, 120, 44}, "FREE", 30.0f, true,
             platform::HorizontalAlign::Left)
            .color = kGold;
        video.SetActive(false);
        Name("skill" + number + "WatchAdUI", video);
    }
}

void UiBuilder::BuildMapPanel(GameObject& hud) {
    // This is the same rect as the skills panel's. Both start inactive, and they would cover each
    // other if both were shown.
    GameObject& panel = Boxed("InGameMapPanel", &hud, {20, 1560, 1040, 200});
    AddImage(panel, "panel.map");
    panel.SetActive(false);
    Name("inGameMapPanel", panel);
    Label& progress = Text("MapProgressText", &panel, {0, 4, 1040, 36}, "", 28.0f, true);
    Name("mapProgressText", progress.gameObject());
    const auto count = static_cast<float>(content_.maps.size());
    // The maps share 1000 units, which leaves 20 free on either side of the panel. With five maps
    // a slot is 200 and x runs 20, 220, 420 and so on; each box is inset by 4, giving gaps of 8.
    // An empty list would make this a division by zero.
    const float slot = 1000.0f / count;
    for (std::size_t i = 0; i < content_.maps.size(); ++i) {
        const GameContent::MapStepEntry& entry = content_.maps[i];
        const float x = 20.0f + slot * static_cast<float>(i);
        GameObject& stepObject =
            Boxed("MapStep" + std::to_string(i), &panel, {x + 4, 40, slot - 8, 80});
        platform::Image& look =
            AddImage(stepObject, entry.change ? "mapStep.change" : "mapStep", false);
        look.color = MapStep::PassiveColor;
        auto& step = stepObject.AddComponent<MapStep>();
        // The step points at the image on its own object, so the image has to be added first and
        // must stay there as long as the step uses it.
        step.image = &look;
        step.ScorePoint = entry.scorePoint;
        step.mapChangePoint = entry.change;
        step.ImagePixelsPerUnit = entry.pixelsPerUnit;
        // Steps are appended in the order of content_.maps, so an index into this list matches the
        // same index there.
        layout_.mapSteps_.push_back(&step);
        Text("MapStep" + std::to_string(i) + "Score", &panel, {x, 130, slot, 50},
             std::to_string(entry.scorePoint), 30.0f);
    }
}

// The ball count stands right of the cannon, in the field: "left / total". The pickups'
// markers fly to the total ("TotalBallText"), so it must have a place in the world.
void UiBuilder::BuildBallCounters() {
    // These are plain scene objects without a RectTransform or canvas, so positions and font sizes
    // are in field units, not interface units. The children are offset from the field's pivot.
    GameObject& group = scene_.CreateObject("BallCounters");
    group.SetPosition(content_.field.pivot);
    Name("ballCounter", group);
    auto worldText = [&](std::string name, platform::Vector3 offset, std::string text, float size,
                         platform::HorizontalAlign align) -> Label& {
        GameObject& object = scene_.CreateObject(std::move(name), &group);
        object.SetLocalPosition(offset);
        auto& label = object.AddComponent<Label>();
        label.worldSpace = true;
        label.text = std::move(text);
        label.fontSize = size;
        label.bold = true;
        label.horizontalAlign = align;
        return label;
    };
    // The count left ends at the slash and the total begins after it, so "1 / 1" and
    // "13 / 13" read alike: the numbers grow away from the slash, never into it.
    constexpr float kSlashX = 1.35f;
    constexpr float kSlashGap = 0.16f;
    // The left count is right-aligned at 1.35 - 0.16 = 1.19 and the total is left-aligned at 1.35
    // + 0.16 = 1.51. Changing either alignment would run the digits into the slash.
    Name("ballCounterText", worldText("BallCounterText", {kSlashX - kSlashGap, 0.0f, 0.0f}, "1",
                                      0.42f, platform::HorizontalAlign::Right)
                                .gameObject());
    worldText("BallCounterSlash", {kSlashX, 0.0f, 0.0f}, "/", 0.36f,
              platform::HorizontalAlign::Center);
    Name("totalBallText", worldText("TotalBallText", {kSlashX + kSlashGap, 0.0f, 0.0f}, "1", 0.42f,
                                    platform::HorizontalAlign::Left)
                              .gameObject());
    // Sits 0.45 above the slash and starts hidden; it is recorded so that it can be switched on.
    Label& max = worldText("MaxBallCountText", {kSlashX, 0.45f, 0.0f}, "MAX", 0.28f,
                           platform::HorizontalAlign::Center);
    max.color = kGold;
    max.gameObject().SetActive(false);
    Name("maxBallCountText", max.gameObject());
}

}  // namespace skyvolley
