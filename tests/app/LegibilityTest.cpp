// What must read on every map: the best score over the sky and the +1 ball pickups on the
// field. Measured on the pixels the player sees, drawn by the window's own code at the reference
// size, as the WCAG contrast ratio of the text (or the pickup's edge) against what is drawn
// behind it, wherever it reads worst.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "app/DefaultContent.h"
#include "app/GameContent.h"
#include "app/GameScene.h"
#include "app/ScreenCapture.h"
#include "flow/GameManager.h"
#include "looks/Looks.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playfield/Control.h"
#include "playfield/Spawner.h"
#include "progression/MapManager.h"

namespace {

namespace fs = std::filesystem;
using platform::Color;
using platform::GameObject;
using platform::Label;
using test_support::Picture;
using test_support::ScreenSession;

// Drawn at the reference size, where a glyph's strokes are several pixels wide.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// WCAG 2: 4.5:1 for text; 3:1 for a graphical object against what is next to it.
constexpr double kTextContrast = 4.5;
constexpr double kShapeContrast = 3.0;

// Glyphs are judged in cells about a stroke or two across: small enough that a bright patch of
// sky behind one letter is not averaged away by a dark one behind the next.
constexpr int kCell = 8;

double Luminance(std::array<std::uint8_t, 3> rgb) {
    return skyvolley::looks::RelativeLuminance(Color::FromBytes(rgb[0], rgb[1], rgb[2]));
}

double Ratio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Worst {
    double ratio = 1e9;
    int x = 0;  // where, in reference pixels
    int y = 0;
    int measured = 0;  // cells (or sectors) that held something to judge

    void Take(double value, int atX, int atY) {
        ++measured;
        if (value < ratio) {
            ratio = value;
            x = atX;
            y = atY;
        }
    }
};

std::ostream& operator<<(std::ostream& out, const Worst& w) {
    return out << w.ratio << ":1 at (" << w.x << ", " << w.y << ") over " << w.measured;
}

// The probe: black for light text, white for dark.
float ProbeOf(Color text) {
    return skyvolley::looks::RelativeLuminance(text) > 0.18f ? 0.0f : 1.0f;
}

// Three pictures of one moment: as the player sees it; with the glyphs made clear, which shows
// what is behind them, the label's own plate included; and with the text in a probe colour as
// far from its own as can be, which finds the glyphs whatever the backdrop (white text on a
// white cloud included).
struct TextPictures {
    Picture shown;
    Picture behind;
    Picture probed;
};

TextPictures CaptureText(ScreenSession& session, std::vector<Label*> labels) {
    TextPictures pictures;
    pictures.shown = session.Capture(kWidth, kHeight);
    std::vector<Color> kept;
    for (Label* label : labels) {
        kept.push_back(label->color);
        label->color.a = 0.0f;  // the glyphs go, the label's own plate stays
    }
    pictures.behind = session.Capture(kWidth, kHeight);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const float probe = ProbeOf(kept[i]);
        labels[i]->color = Color{probe, probe, probe, kept[i].a};
    }
    pictures.probed = session.Capture(kWidth, kHeight);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->color = kept[i];
    }
    return pictures;
}

// The text's worst contrast in the area. A glyph pixel is one the probe changes by at least
// three quarters of what it could (anti-aliased edges and the soft shadow change it less); in
// every cell that holds glyph pixels, their luminance as shown is set against the luminance of
// the whole cell with the glyphs made clear.
Worst TextContrast(const TextPictures& p, Area area, Color text) {
    const std::array<double, 3> own{text.r * 255.0, text.g * 255.0, text.b * 255.0};
    const double probe = ProbeOf(text) * 255.0;
    double fullChange = 0.0;
    for (const double channel : own) {
        fullChange += std::abs(channel - probe) * text.a;
    }
    Worst worst;
    const int x1 = std::min(area.x + area.width, p.shown.width);
    const int y1 = std::min(area.y + area.height, p.shown.height);
    for (int cy = std::max(area.y, 0); cy < y1; cy += kCell) {
        for (int cx = std::max(area.x, 0); cx < x1; cx += kCell) {
            double glyph = 0.0;
            double behind = 0.0;
            int glyphs = 0;
            int pixels = 0;
            for (int y = cy; y < std::min(cy + kCell, y1); ++y) {
                for (int x = cx; x < std::min(cx + kCell, x1); ++x) {
                    const auto shown = p.shown.At(x, y);
                    const auto probed = p.probed.At(x, y);
                    double change = 0.0;
                    for (int c = 0; c < 3; ++c) {
                        change += std::abs(static_cast<double>(shown[c]) - probed[c]);
                    }
                    if (change >= 0.75 * fullChange) {
                        glyph += Luminance(shown);
                        ++glyphs;
                    }
                    behind += Luminance(p.behind.At(x, y));
                    ++pixels;
                }
            }
            if (glyphs > 0) {
                worst.Take(Ratio(glyph / glyphs, behind / pixels), cx, cy);
            }
        }
    }
    return worst;
}

Area AreaOf(const GameObject& object) {
    const auto* rect = object.GetComponent<platform::RectTransform>();
    EXPECT_NE(rect, nullptr) << object.name();
    if (rect == nullptr) {
        return {};
    }
    const platform::UiRect r = rect->ScreenRect();
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
            static_cast<int>(r.height)};
}

// Keeps a picture that failed for a person to look at.
void KeepPicture(const std::string& name, const Picture& picture) {
    const fs::path dir = fs::current_path() / "screenshot-failures";
    std::error_code ignored;
    fs::create_directories(dir, ignored);
    test_support::SavePicture(picture, dir / (name + ".png"));
    ADD_FAILURE() << "what was drawn is kept in " << (dir / (name + ".png"));
}

// Every background a game can be played on: each map of the content, and the turning 3D sky.
struct Backdrop {
    std::string name;
    int map = 0;  // -1: the 3D sky
};

std::vector<Backdrop> Backdrops() {
    std::vector<Backdrop> all;
    for (const auto& step : test_support::DefaultContent().maps) {
        if (step.change) {
            const int map = static_cast<int>(all.size());
            all.push_back({"map" + std::to_string(map) + "_" + step.background.substr(4), map});
        }
    }
    all.push_back({"sky", -1});
    return all;
}

// A game in progress on the backdrop, a best score stored that fills the label.
void PlayOn(ScreenSession& s, const Backdrop& backdrop) {
    s.Do("set-pref HighScore int 888888");
    if (backdrop.map < 0) {
        s.Do(R"(set-pref UserModel text {"Items":[{"Coin":50,"Gem1":0,"Gem2":0,"Gem3":0,)"
             R"("Gem4":0,"ActiveCannon":1,"HaveCannons":[1],"SoundMusic":1.0,)"
             R"("SoundEffect":1.0,"EffectsOpen":true,"AutoSpeedButtonClick":false,)"
             R"("Background3d":true}]})");
    }
    s.Do("tap StartButton");
    s.Do("wait 1.5");
    if (backdrop.map >= 0) {
        s.game().mapManager->RestoreMap(backdrop.map);
    }
}

void PrintTo(const Backdrop& backdrop, std::ostream* out) {
    *out << backdrop.name;
}

// The label reads at 4.5:1 wherever it reads worst; a picture of a failure is kept.
void ExpectReadable(ScreenSession& session, Label* label, const std::string& where) {
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->text.empty()) << where;
    const TextPictures pictures = CaptureText(session, {label});
    const Worst worst = TextContrast(pictures, AreaOf(label->gameObject()), label->color);
    EXPECT_GT(worst.measured, 10) << "the glyphs of \"" << label->text << "\" were not found";
    EXPECT_GE(worst.ratio, kTextContrast)
        << "\"" << label->text << "\" on " << where << ": worst " << worst;
    ::testing::Test::RecordProperty("worstContrast", std::to_string(worst.ratio));
    if (worst.ratio < kTextContrast) {
        KeepPicture("best-" + where, pictures.shown);
    }
}

class BestScoreOnEveryBackdrop : public ::testing::TestWithParam<Backdrop> {};

TEST_P(BestScoreOnEveryBackdrop, ReadsAtFourAndAHalfToOne) {
    const Backdrop& backdrop = GetParam();
    ScreenSession session;
    PlayOn(session, backdrop);
    if (HasFatalFailure()) {
        return;
    }
    ExpectReadable(session, session.manager().bestScoreText, backdrop.name);
}

INSTANTIATE_TEST_SUITE_P(Maps, BestScoreOnEveryBackdrop, ::testing::ValuesIn(Backdrops()),
                         [](const auto& info) { return info.param.name; });

// The start screen always shows the first map; its best score sits under the title.
TEST(BestScoreOnTheStartScreen, ReadsAtFourAndAHalfToOne) {
    ScreenSession session;
    session.Do("set-pref HighScore int 888888");
    session.Do("tap StartButton");
    session.Do("wait 1");
    session.Do("tap PauseButton");
    session.Do("tap HomeButton");  // the start screen again, with the best score stored
    session.Do("wait 1");
    ExpectReadable(session, session.manager().highScoreText, "the start screen");
}

// ---- the +1 ball pickups ----

// Pickups where the rows take them: every slot of every row from the newest to the one before
// the losing line.
std::vector<GameObject*> LayPickups(ScreenSession& s) {
    skyvolley::GameScene& game = s.game();
    game.gameManager->ClearObjectPool();
    std::vector<GameObject*> pickups;
    for (float y = -8.0f; y <= 6.0f; y += 2.0f) {
        for (const float x : game.content().field.slotXs) {
            // Laid two units low: a new pickup first rises its two units into place.
            pickups.push_back(&game.scene().Instantiate(game.spawner->powerUp, {x, y - 2.0f, 0.0f},
                                                        {}, game.gameObjectPool));
        }
    }
    s.Do("wait 1");
    return pickups;
}

// The pickup's picture, which carries its "+1".
GameObject& LookOf(GameObject& pickup) {
    for (GameObject* child : pickup.children()) {
        if (child->name() == "PowerUpLook") {
            return *child;
        }
    }
    ADD_FAILURE() << "a pickup without its look";
    return pickup;
}

// Where the pickup is drawn, in reference pixels: its centre and the radius of its picture.
struct Disc {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
};

Disc DiscOf(ScreenSession& s, GameObject& pickup) {
    const auto& field = s.game().content().field;
    const platform::Camera camera(field.viewCenter, field.pixelsPerUnit);
    const platform::UiVector at = camera.WorldToScreen(pickup.position());
    return {at.x, at.y, camera.ToPixels(LookOf(pickup).lossyScale().x) * 0.5f};
}

// How the pickup stands out from the map around it: in each eighth of its outline, the best
// contrast any ring of its picture near the edge (2 pixels wide, at every depth down to 12
// pixels in) has with the map just outside it, as the map is drawn with no pickup there. A dark
// outline carries it on a light map and a bright ring on a dark one; the worst eighth counts.
// Rings a pixel apart keep the measure true to a picture laid a pixel off its point.
Worst EdgeContrast(const Picture& shown, const Picture& map, Disc disc) {
    constexpr int kSectors = 8;
    constexpr int kDepth = 12;     // pixels in from the edge
    constexpr int kRingWidth = 2;  // pixels
    constexpr float kOutside = 6.0f;
    struct Sum {
        double value = 0.0;
        int count = 0;
        void Add(double v, int n = 1) {
            value += v;
            count += n;
        }
        double Mean() const { return count > 0 ? value / count : 0.0; }
    };
    Sum depth[kSectors][kDepth];  // one pixel deep each
    Sum around[kSectors];
    const int reach = static_cast<int>(disc.radius + kOutside) + 1;
    for (int y = static_cast<int>(disc.y) - reach; y <= static_cast<int>(disc.y) + reach; ++y) {
        for (int x = static_cast<int>(disc.x) - reach; x <= static_cast<int>(disc.x) + reach; ++x) {
            if (x < 0 || y < 0 || x >= shown.width || y >= shown.height) {
                continue;
            }
            const float dx = static_cast<float>(x) + 0.5f - disc.x;
            const float dy = static_cast<float>(y) + 0.5f - disc.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            const double turn = std::atan2(dy, dx) + std::numbers::pi;
            const int sector = std::min(
                static_cast<int>(turn / (2.0 * std::numbers::pi) * kSectors), kSectors - 1);
            if (distance > disc.radius + 1.0f && distance <= disc.radius + kOutside) {
                around[sector].Add(Luminance(map.At(x, y)));
            }
            const float inward = disc.radius - distance;
            if (inward >= 0.0f && inward < static_cast<float>(kDepth)) {
                depth[sector][static_cast<int>(inward)].Add(Luminance(shown.At(x, y)));
            }
        }
    }
    Worst worst;
    for (int sector = 0; sector < kSectors; ++sector) {
        double best = 0.0;
        for (int from = 0; from + kRingWidth <= kDepth; ++from) {
            Sum ring;
            for (int d = from; d < from + kRingWidth; ++d) {
                ring.Add(depth[sector][d].value, depth[sector][d].count);
            }
            best = std::max(best, Ratio(ring.Mean(), around[sector].Mean()));
        }
        worst.Take(best, static_cast<int>(disc.x), static_cast<int>(disc.y));
    }
    return worst;
}

std::vector<Label*> PlusOnesOf(const std::vector<GameObject*>& pickups) {
    std::vector<Label*> labels;
    for (GameObject* pickup : pickups) {
        labels.push_back(LookOf(*pickup).GetComponent<Label>());
        EXPECT_NE(labels.back(), nullptr) << "a pickup without its +1";
        if (labels.back() == nullptr) {
            labels.pop_back();
        }
    }
    return labels;
}

class PickupOnEveryBackdrop : public ::testing::TestWithParam<Backdrop> {};

// Each pickup, wherever the rows take it, stands out from the map at 3:1 and its "+1" reads
// at 4.5:1 on its face.
TEST_P(PickupOnEveryBackdrop, StandsOutAndReadsPlusOne) {
    const Backdrop& backdrop = GetParam();
    ScreenSession session;
    session.Do("set-pref PlayCount int 5");  // no first-game tutorial over the field
    PlayOn(session, backdrop);
    if (HasFatalFailure()) {
        return;
    }
    session.game().control->trajectory->SetActive(false);  // the guide crosses one column
    const std::vector<GameObject*> pickups = LayPickups(session);
    const std::vector<Label*> plusOnes = PlusOnesOf(pickups);
    ASSERT_EQ(plusOnes.size(), pickups.size());
    for (Label* plusOne : plusOnes) {
        EXPECT_EQ(plusOne->text, "+1");
    }
    const TextPictures pictures = CaptureText(session, plusOnes);
    for (GameObject* pickup : pickups) {
        pickup->SetActive(false);
    }
    const Picture map = session.Capture(kWidth, kHeight);

    Worst edge;
    Worst text;
    for (std::size_t i = 0; i < pickups.size(); ++i) {
        const Disc disc = DiscOf(session, *pickups[i]);
        const Worst own = EdgeContrast(pictures.shown, map, disc);
        edge.Take(own.ratio, own.x, own.y);
        const int r = static_cast<int>(disc.radius);
        const Worst plusOne = TextContrast(
            pictures, {static_cast<int>(disc.x) - r, static_cast<int>(disc.y) - r, 2 * r, 2 * r},
            plusOnes[i]->color);
        EXPECT_GT(plusOne.measured, 2)
            << "no +1 found on the pickup at " << disc.x << ", " << disc.y;
        text.Take(plusOne.ratio, plusOne.x, plusOne.y);
    }
    EXPECT_GE(edge.ratio, kShapeContrast)
        << "a pickup fades into " << backdrop.name << ": worst " << edge;
    EXPECT_GE(text.ratio, kTextContrast) << "a +1 on " << backdrop.name << ": worst " << text;
    RecordProperty("worstEdgeContrast", std::to_string(edge.ratio));
    RecordProperty("worstPlusOneContrast", std::to_string(text.ratio));
    if (edge.ratio < kShapeContrast || text.ratio < kTextContrast) {
        KeepPicture("pickups-" + backdrop.name, pictures.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, PickupOnEveryBackdrop, ::testing::ValuesIn(Backdrops()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
