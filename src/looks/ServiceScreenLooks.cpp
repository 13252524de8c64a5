/*
 * Paints whichever service screen is up, in fixed reference-screen coordinates, reading its state
 * without changing it. DrawServiceScreen finds the concrete type and hands over to one painter for
 * each, which lays down its backdrop first, then its content, then its controls. Positions of
 * buttons and rating stars come from the screen's own Controls(), so the picture follows the
 * rectangles the screen reports. Nothing is remembered between frames: animation and countdowns
 * are worked out from the ad's elapsed and remaining time.
 */
#include "looks/ServiceScreenLooks.h"

#include <cmath>
#include <string>

#include "looks/IconLooks.h"
#include "looks/LookKit.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalGameService.h"
#include "platform/services/LocalReviewFlow.h"
#include "platform/services/ServiceClock.h"

namespace skyvolley::looks {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kSoftWhite{1, 1, 1, 0.75f};
const Color kGold = FromHex(0xFFC83D);
const Color kShadow{0, 0, 0, 0.45f};
// Partly transparent, so the game stays faintly visible behind the rating card and behind a screen
// with no painter of its own.
const Color kDim{0.02f, 0.03f, 0.08f, 0.78f};
const UiRect kScreen = platform::kReferenceScreen;

// Positions are the middle of the line, not its left edge, so a longer text grows to both sides
// and must fit around its centre. The shadow is passed for dark text on light cards too.
void Write(platform::TextPainter& text, const std::string& line, UiVector center, float size,
           Color color, bool bold = false) {
    text.DrawCentered(line, center, size, color, bold, kShadow);
}

// The round close button in the top right corner; greyed while it cannot be pressed.
void CloseButton(Renderer2D& r, const platform::ServiceScreen::Control& control) {
    const UiVector c = control.rect.center();
    // Only the width sets the size: a control 100 wide gets a disc of radius 50 with a ring from
    // 46 to 50. The rectangle should therefore be square for the drawn circle to match it.
    const float radius = control.rect.width * 0.5f;
    r.FillCircle(c, radius, control.enabled ? Color{0, 0, 0, 0.6f} : Color{0, 0, 0, 0.3f});
    r.FillRing(c, radius - 4.0f, radius, control.enabled ? kWhite : kSoftWhite);
    DrawGlyph(r, "close", c, radius, control.enabled ? kWhite : WithAlpha(kWhite, 0.35f));
}

// Rounds up, so 4.2 seconds left reads "5" and 0.2 reads "1"; "0" appears only once no time is
// left.
std::string WholeSeconds(float seconds) {
    return std::to_string(static_cast<int>(std::ceil(seconds)));
}

// A made-up product fills the ad: the game's own ad creative, drawn, not downloaded.
void AdCreative(Renderer2D& r, platform::TextPainter& text, float time) {
    const std::array<platform::GradientStop, 3> sky{
        platform::GradientStop{0.0f, FromHex(0x1B1464)},
        platform::GradientStop{0.55f, FromHex(0x6A3093)},
        platform::GradientStop{1.0f, FromHex(0xF7971E)}};
    r.FillVerticalGradient(kScreen, sky);
    // Swings 20 pixels up and down, one full cycle in about 3.1 seconds. The glow and both stars
    // share the value so that they move as one.
    const float bob = 20.0f * std::sin(time * 2.0f);
    r.Glow({540.0f, 820.0f + bob}, 420.0f, WithAlpha(kGold, 0.35f));
    FillStar(r, {540.0f, 820.0f + bob}, 230.0f, 100.0f, 5, kGold);
    // The smaller, lighter star lies on the larger one and must come second, leaving the plain
    // gold as a rim.
    FillStar(r, {540.0f, 820.0f + bob}, 150.0f, 65.0f, 5, Lighten(kGold, 0.4f));
    Write(text, "STAR CATCHER", {540.0f, 1200.0f}, 110.0f, kWhite, true);
    Write(text, "Catch the falling stars!", {540.0f, 1320.0f}, 54.0f, kSoftWhite);
    r.FillRoundedRect({290.0f, 1460.0f, 500.0f, 150.0f}, 75.0f, FromHex(0x34C759));
    Write(text, "INSTALL", {540.0f, 1535.0f}, 64.0f, kWhite, true);
}

void DrawAd(Renderer2D& r, platform::TextPainter& text, const platform::AdScreen& ad) {
    // The creative covers the whole screen, so it has to be drawn before the label, the note and
    // the close button.
    AdCreative(r, text, ad.elapsed());
    r.FillRoundedRect({40.0f, 50.0f, 420.0f, 90.0f}, 45.0f, Color{0, 0, 0, 0.55f});
    Write(text, "Advertisement", {250.0f, 95.0f}, 46.0f, kWhite, true);
    const std::string left = WholeSeconds(ad.timeLeft());
    // A rewarded ad shows its countdown throughout. Another ad shows one only until it can be
    // closed; after that the note stays empty and its box is left out.
    std::string note;
    if (ad.rewarded()) {
        note = "Reward in " + left + " s";
        // The bar's share of the screen width: halfway through the video it covers half. It is
        // capped at 1 below, so time running past the video's length cannot push the bar beyond
        // the edge.
        const float done = ad.elapsed() / platform::LocalAdNetwork::kRewardedVideoSeconds;
        r.FillRect({0.0f, 1900.0f, kScreen.width, 20.0f}, Color{0, 0, 0, 0.5f});
        r.FillRect({0.0f, 1900.0f, kScreen.width * std::min(done, 1.0f), 20.0f}, kGold);
    } else if (!ad.closable()) {
        note = "Close in " + left + " s";
    }
    if (!note.empty()) {
        r.FillRoundedRect({540.0f, 50.0f, 360.0f, 90.0f}, 45.0f, Color{0, 0, 0, 0.55f});
        Write(text, note, {720.0f, 95.0f}, 44.0f, kWhite);
    }
    for (const auto& control : ad.Controls()) {
        CloseButton(r, control);
    }
}

// The game service's own frame: a dark sheet with a title bar.
void ServiceSheet(Renderer2D& r, platform::TextPainter& text, const std::string& title,
                  const std::string& subtitle) {
    // Opaque, unlike the rating card's backdrop, so nothing of the game shows behind the service's
    // pages.
    r.FillRect(kScreen, FromHex(0x0F1A2B));
    r.FillRectGradient({0.0f, 0.0f, kScreen.width, 190.0f}, FromHex(0x1E7D4F), FromHex(0x145C3A));
    // Centred at 480, left of the subtitle's 540, which leaves more room for the close button in
    // the top right corner.
    Write(text, title, {480.0f, 95.0f}, 68.0f, kWhite, true);
    Write(text, subtitle, {540.0f, 250.0f}, 44.0f, kSoftWhite);
}

void DrawLeaderboard(Renderer2D& r, platform::TextPainter& text,
                     const platform::LeaderboardScreen& board) {
    ServiceSheet(r, text, board.title(), "Player: " + board.player());
    const float top = 330.0f;
    const float rowHeight = 130.0f;
    // With no scores the loop below does nothing and this line stands in for the table; the close
    // button is still drawn.
    if (board.scores().empty()) {
        Write(text, "No scores yet", {540.0f, top + 200.0f}, 56.0f, kSoftWhite);
    }
    for (std::size_t i = 0; i < board.scores().size(); ++i) {
        const auto& entry = board.scores()[i];
        // Rows are 130 apart but 114 high, leaving a gap of 16: the first starts at 330, the third
        // at 590.
        const float y = top + static_cast<float>(i) * rowHeight;
        const UiRect row{60.0f, y, 960.0f, rowHeight - 16.0f};
        r.FillRoundedRect(row, 24.0f, i == 0 ? FromHex(0x2A3B1F) : FromHex(0x1A2840));
        const float mid = row.center().y;
        // The rank is just the position in the list and the first entry gets the gold, so the
        // order the board supplies decides who leads; nothing is sorted here.
        Write(text, std::to_string(i + 1) + ".", {150.0f, mid}, 52.0f, i == 0 ? kGold : kWhite,
              true);
        Write(text, platform::GroupDigits(entry.score), {470.0f, mid}, 56.0f, kWhite, true);
        Write(text, platform::LocalDate(entry.reportedAt), {820.0f, mid}, 38.0f, kSoftWhite);
    }
    for (const auto& control : board.Controls()) {
        CloseButton(r, control);
    }
}

void DrawAchievements(Renderer2D& r, platform::TextPainter& text,
                      const platform::AchievementsScreen& screen) {
    // Counted before anything is drawn, because the sheet's subtitle needs the total, as in "3 of
    // 8 unlocked".
    int unlocked = 0;
    for (const auto& badge : screen.badges()) {
        unlocked += badge.unlocked ? 1 : 0;
    }
    ServiceSheet(
        r, text, "Achievements",
        std::to_string(unlocked) + " of " + std::to_string(screen.badges().size()) + " unlocked");
    const float top = 310.0f;
    const float rowHeight = 158.0f;
    for (std::size_t i = 0; i < screen.badges().size(); ++i) {
        const auto& badge = screen.badges()[i];
        // Rows are 158 apart and 140 high, so the first covers 310 to 450 and the second starts at
        // 468.
        const UiRect row{60.0f, top + static_cast<float>(i) * rowHeight, 960.0f, rowHeight - 18.0f};
        r.FillRoundedRect(row, 30.0f, badge.unlocked ? FromHex(0x23324F) : FromHex(0x161F31));
        const UiVector medal{row.x + 85.0f, row.center().y};
        if (badge.unlocked) {
            // The glow reaches 80 pixels, past the row's half height of 70, so it spills slightly
            // over the edges; the medal is then drawn on top of its middle.
            r.Glow(medal, 80.0f, WithAlpha(kGold, 0.4f));
            r.FillCircle(medal, 52.0f, kGold);
            FillStar(r, medal, 36.0f, 15.0f, 5, Lighten(kGold, 0.5f));
        } else {
            r.FillCircle(medal, 52.0f, FromHex(0x3A4458));
            DrawGlyph(r, "lock", medal, 56.0f, FromHex(0x8791A6));
        }
        Write(text, badge.achievement.title, {row.x + 400.0f, row.y + 48.0f}, 42.0f,
              badge.unlocked ? kWhite : kSoftWhite, true);
        Write(text, badge.achievement.description, {row.x + 400.0f, row.y + 100.0f}, 30.0f,
              kSoftWhite);
        // The unlock time is read only for an unlocked badge; a locked one shows a word in its
        // place.
        Write(text, badge.unlocked ? platform::LocalDate(badge.unlockedAt) : "Locked",
              {row.x + 820.0f, row.center().y}, 28.0f, badge.unlocked ? kGold : kSoftWhite);
    }
    for (const auto& control : screen.Controls()) {
        CloseButton(r, control);
    }
}

void DrawRatingCard(Renderer2D& r, platform::TextPainter& text, const platform::RatingCard& card) {
    r.FillRect(kScreen, kDim);
    const UiRect box{90.0f, 560.0f, 900.0f, 760.0f};
    // The shadow takes the same box and corner radius as the card and goes first, so only the part
    // beyond the card's edges is seen.
    DropShadow(r, box, 48.0f, {0.0f, 18.0f}, 60.0f, 0.55f);
    r.FillRoundedRect(box, 48.0f, FromHex(0xFBFCFF));
    Write(text, "Enjoying Sky Volley?", {540.0f, 680.0f}, 66.0f, FromHex(0x1E2758), true);
    Write(text, "Tap a star to rate it.", {540.0f, 790.0f}, 44.0f, FromHex(0x56688F));
    for (const auto& control : card.Controls()) {
        // The name picks out the one text button; any other control is drawn as a star, so a new
        // control on the card would need its own branch here.
        if (control.name == platform::RatingCard::kNotNowControl) {
            r.FillRoundedRect(control.rect, control.rect.height * 0.5f, FromHex(0xE1E7F7));
            Write(text, "Not now", control.rect.center(), 48.0f, FromHex(0x3D4D7A), true);
            continue;
        }
        const UiVector c = control.rect.center();
        // The grey star is slightly larger than the gold one over it and shows as an outline: for
        // a control 100 wide the points reach 50 and 42 pixels.
        FillStar(r, c, control.rect.width * 0.5f, control.rect.width * 0.22f, 5, FromHex(0xC9D0E4));
        FillStar(r, c, control.rect.width * 0.42f, control.rect.width * 0.18f, 5, kGold);
    }
}

}  // namespace

void DrawServiceScreen(Renderer2D& r, platform::TextPainter& text,
                       const platform::ServiceScreen& screen) {
    // A pointer dynamic_cast gives null on a mismatch, so the tests run in turn until one fits. A
    // class derived from one of these screens would take its base's branch unless tested earlier.
    if (const auto* ad = dynamic_cast<const platform::AdScreen*>(&screen)) {
        DrawAd(r, text, *ad);
    } else if (const auto* board = dynamic_cast<const platform::LeaderboardScreen*>(&screen)) {
        DrawLeaderboard(r, text, *board);
    } else if (const auto* badges = dynamic_cast<const platform::AchievementsScreen*>(&screen)) {
        DrawAchievements(r, text, *badges);
    } else if (const auto* card = dynamic_cast<const platform::RatingCard*>(&screen)) {
        DrawRatingCard(r, text, *card);
    } else {
        // A screen of another type still dims the game, but its controls are not drawn.
        r.FillRect(kScreen, kDim);
    }
}

}  // namespace skyvolley::looks
