// The cannon shop and the gem exchange as a player meets them: through the start screen's
// buttons, the shop's slots, the confirm dialog and the exchange's buttons of the assembled
// game, with the record checked in the store afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/DefaultContent.h"
#include "app/RunnerSession.h"
#include "flow/DatabaseHelper.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "progression/CannonController.h"
#include "progression/SkinManager.h"

namespace {

using skyvolley::DatabaseHelper;
using skyvolley::ReplyJson;
using skyvolley::UserModel;
using test_support::RunnerSession;

// Returns a copy of the stored record, so a snapshot taken before a tap does not follow later
// changes. value() throws if there is no record, which fails the test.
UserModel Record() {
    return DatabaseHelper::GetUserModel().value();
}

// Starts from the first-login record, so fields not passed in keep a new player's values. It
// writes straight to the store and does not tell the running game, so call it before opening the
// screen that should show the balances.
void StoreRecord(int coin, std::array<int, 4> gems, std::vector<int> owned, int active) {
    UserModel record = DatabaseHelper::FirstLoginRecord();
    record.Coin = coin;
    record.Gem1 = gems[0];
    record.Gem2 = gems[1];
    record.Gem3 = gems[2];
    record.Gem4 = gems[3];
    record.HaveCannons = std::move(owned);
    record.ActiveCannon = active;
    DatabaseHelper::SetUserModel(record);
}

// Puts the four balances in one array so that a single comparison covers every kind.
std::array<int, 4> Gems(const UserModel& record) {
    return {record.Gem1, record.Gem2, record.Gem3, record.Gem4};
}

// Walks the tree below the object, itself included. An object being destroyed is not counted, but
// its children are still visited.
std::size_t CountBelow(const platform::GameObject& object, const std::string& name) {
    std::size_t count = object.name() == name && !object.isDestroying() ? 1 : 0;
    for (const platform::GameObject* child : object.children()) {
        count += CountBelow(*child, name);
    }
    return count;
}

// Objects of that name anywhere in the scene.
std::size_t Count(RunnerSession& session, const std::string& name) {
    std::size_t count = 0;
    for (const platform::GameObject* root : session.runner().game().scene().RootObjects()) {
        count += CountBelow(*root, name);
    }
    return count;
}

// Reads the message's visibility from the session's state reply, as the player would see it, not
// from the shop's internals.
bool NotEnoughShown(RunnerSession& session) {
    return session.Do("state")["ui"]["notEnoughTokensText"]["visible"].get<bool>();
}

// The catalogue's cannon 5 costs these gems.
std::array<int, 4> PriceOfCannon5(RunnerSession& session) {
    // The list counts from 0, so cannon 5 is entry 4; the check below catches a catalogue whose
    // order has changed.
    const ReplyJson cannon = session.Do("catalogue")["cannons"][4];
    EXPECT_EQ(cannon["CannonId"], 5);
    return {cannon["CannonPriceGem1"].get<int>(), cannon["CannonPriceGem2"].get<int>(),
            cannon["CannonPriceGem3"].get<int>(), cannon["CannonPriceGem4"].get<int>()};
}

// One row gives the record before the tap, the slot tapped and the outcome. The effect is expected
// only when the active cannon really changes, so selecting the one already active has none.
struct ShopCase {
    const char* what;
    std::vector<int> owned;
    int active;
    int tapped;
    int gemShortfallKind;  // 0: exactly the price of cannon 5 in every kind; k: one short in kind k
    bool bought;
    int activeAfter;
    bool effect;
};

class CannonShopConfirmTest : public ::testing::TestWithParam<ShopCase> {};

// Runs one press of the confirm button from a prepared record to the stored result. Prices are
// read from the catalogue and not written here, so the cases hold when the prices change.
TEST_P(CannonShopConfirmTest, ConfirmingBuysSelectsOrRefusesWithExactBalances) {
    const ShopCase& c = GetParam();
    RunnerSession session;
    std::array<int, 4> gems = PriceOfCannon5(session);
    if (c.gemShortfallKind > 0) {
        // Kinds count from 1 and the array from 0: a shortfall in kind 4 takes one gem from
        // gems[3] and leaves the other three at the full price.
        gems[static_cast<std::size_t>(c.gemShortfallKind - 1)] -= 1;
    }
    StoreRecord(50, gems, c.owned, c.active);
    // The first confirm of a player's life asks for a review; that is a test of its own.
    platform::Prefs::SetInt("InAppRewiewRequestForBuyProcess", 1);

    session.Do("tap SkinsButton");
    session.Do("tap SureModal " + std::to_string(c.tapped));
    const ReplyJson dialog = session.Do("dialog");
    // Ownership alone decides the dialog's wording. A cannon the player cannot afford still offers
    // "Buy", and the refusal comes only after the confirm.
    const bool owned = std::find(c.owned.begin(), c.owned.end(), c.tapped) != c.owned.end();
    EXPECT_EQ(dialog["title"], owned ? "Select" : "Buy") << c.what;
    EXPECT_EQ(dialog["buttons"], ReplyJson({"Close", owned ? "Select" : "Buy"}));
    // Button 0 closes the dialog and button 1 confirms.
    session.Do("tap DialogButton 1");
    EXPECT_FALSE(session.Do("dialog")["open"].get<bool>());

    const UserModel after = Record();
    EXPECT_EQ(after.ActiveCannon, c.activeAfter) << c.what;
    EXPECT_EQ(Count(session, "SelectEffect"), c.effect ? 1u : 0u) << c.what;
    EXPECT_EQ(session.EventCount("top_satin_alindi"), c.bought ? 1 : 0) << c.what;
    const ReplyJson slot = session.Do("state")["shop"][c.tapped - 1];
    EXPECT_EQ(slot["owned"].get<bool>(), owned || c.bought) << c.what;
    EXPECT_EQ(slot["active"].get<bool>(), c.activeAfter == c.tapped) << c.what;
    if (c.bought) {
        // The balance was exactly the price, so a correct purchase leaves zero in all four kinds,
        // and the new cannon is appended at the end of the owned list.
        EXPECT_EQ(Gems(after), (std::array<int, 4>{0, 0, 0, 0})) << c.what;
        EXPECT_EQ(after.HaveCannons.back(), 5);
        EXPECT_EQ(session.Do("events")["events"].back()["value"], 5);
    } else if (!owned) {
        // A refusal must not take the kinds that were sufficient: with kind 4 one short, the gems
        // of kinds 1 to 3 stay as well.
        EXPECT_EQ(Gems(after), gems) << c.what;
        EXPECT_EQ(after.HaveCannons, c.owned);
        EXPECT_TRUE(NotEnoughShown(session));
        session.Do("wait 1");
        EXPECT_FALSE(NotEnoughShown(session)) << "the message stays one second";
    }
}

// The third case owns cannons 1 and 3 with 3 active, so a failed purchase must leave 3 active and
// not fall back to cannon 1.
INSTANTIATE_TEST_SUITE_P(
    Paths, CannonShopConfirmTest,
    ::testing::Values(ShopCase{"buying with exactly the price", {1}, 1, 5, 0, true, 5, true},
                      ShopCase{"one gem of kind 4 short", {1}, 1, 5, 4, false, 1, false},
                      ShopCase{"one gem of kind 1 short", {1, 3}, 3, 5, 1, false, 3, false},
                      ShopCase{"selecting an owned cannon", {1, 3}, 1, 3, 0, false, 3, true},
                      ShopCase{"selecting the active cannon", {1, 3}, 3, 3, 0, false, 3, false}));

// Compares the raw stored text, so a change in any field of the record would show. The review flag
// must stay at 0 too, because closing the dialog is not a confirm.
TEST(CannonShopTest, DismissingTheDialogChangesNothing) {
    RunnerSession session;
    StoreRecord(50, PriceOfCannon5(session), {1}, 1);
    const std::string before = platform::Prefs::GetString("UserModel");
    session.Do("tap SkinsButton");
    session.Do("tap SureModal 5");
    session.Do("tap DialogButton 0");
    EXPECT_FALSE(session.Do("dialog")["open"].get<bool>());
    EXPECT_EQ(platform::Prefs::GetString("UserModel"), before);
    EXPECT_EQ(platform::Prefs::GetInt("InAppRewiewRequestForBuyProcess", 0), 0);
}

// Presses confirm three times on a cannon that cannot be bought. The flag is set by the first
// press although the purchase fails, so only one RManager object may exist at the end.
TEST(CannonShopTest, TheReviewIsAskedOnTheFirstConfirmOnlyEvenWhenItFails) {
    RunnerSession session;
    session.Do("tap SkinsButton");
    for (int press = 0; press < 3; ++press) {
        session.Do("tap SureModal 16");  // far beyond a new player's gems
        session.Do("tap DialogButton 1");
        session.Do("wait 1");
        if (press == 0) {
            session.Do("tap RateNotNow");  // the rating card the first press asked for
        }
    }
    EXPECT_EQ(Count(session, "RManager"), 1u);
    EXPECT_EQ(platform::Prefs::GetInt("InAppRewiewRequestForBuyProcess", 0), 1);
}

// Marks are judged separately for each kind of gem, while the lock and the badge need the whole
// price. Covering one kind of cannon 5 therefore gives one "covered" mark and leaves the slot
// locked.
TEST(CannonShopTest, PriceMarksAndTheBadgeFollowTheBalances) {
    RunnerSession session;
    const std::array<int, 4> price = PriceOfCannon5(session);
    // Only the third price of cannon 5 covered; cannon 2 wholly affordable.
    StoreRecord(50, {0, 0, price[2], 0}, {1}, 1);
    session.Do("tap SkinsButton");
    const ReplyJson slot = session.Do("state")["shop"][4];
    EXPECT_EQ(slot["marks"], ReplyJson({"missing", "missing", "covered", "missing"}));
    EXPECT_TRUE(slot["locked"].get<bool>());

    const ReplyJson cannon2 = session.Do("catalogue")["cannons"][1];
    // Holding exactly the price of cannon 2 makes it the only affordable cannon not yet owned,
    // hence the badge's count of 1.
    StoreRecord(50,
                {cannon2["CannonPriceGem1"].get<int>(), cannon2["CannonPriceGem2"].get<int>(),
                 cannon2["CannonPriceGem3"].get<int>(), cannon2["CannonPriceGem4"].get<int>()},
                {1}, 1);
    session.Do("tap SkinsBackButton");
    // The record was changed behind the game's back, so the badge has to be recomputed by hand
    // before it is read.
    session.runner().game().skinManager->CheckForBuy();
    const ReplyJson badge = session.Do("state")["readyForBuyBadge"];
    EXPECT_TRUE(badge["visible"].get<bool>());
    EXPECT_EQ(badge["count"], "1");
    StoreRecord(50, {0, 0, 0, 0}, {1}, 1);
    session.runner().game().skinManager->CheckForBuy();
    EXPECT_FALSE(session.Do("state")["readyForBuyBadge"]["visible"].get<bool>());
}

// The argument is the number of gems asked for, passed after the button's name in the tap command.
struct ExchangeCase {
    int coins;
    const char* button;
    int argument;
    int coinsAfter;
    std::array<int, 4> gemsAfter;
    const char* event;  // empty when the exchange fails
};

class GemExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

// A successful exchange is checked in the record, the event log and the coin label. A failed one
// must leave coins and gems as they were and show the message for one second.
TEST_P(GemExchangeTest, CoinsBuyGemsAtTheirPriceOrNothingChanges) {
    const ExchangeCase& c = GetParam();
    RunnerSession session;
    StoreRecord(c.coins, {0, 0, 0, 0}, {1}, 1);
    session.Do("tap ShopPanelActivation");
    session.Do(std::string("tap ") + c.button + " " + std::to_string(c.argument));
    const UserModel after = Record();
    EXPECT_EQ(after.Coin, c.coinsAfter);
    EXPECT_EQ(Gems(after), c.gemsAfter);
    const std::string event = c.event;
    if (!event.empty()) {
        EXPECT_EQ(session.EventCount(event), 1);
        EXPECT_EQ(session.Do("state")["ui"]["tokenText"]["text"], std::to_string(c.coinsAfter));
    } else {
        EXPECT_TRUE(NotEnoughShown(session)) << "the message shows over the exchange";
        session.Do("wait 1");
        EXPECT_FALSE(NotEnoughShown(session));
    }
}

// Ten gems of kind 1 cost 30 coins, so 30 leaves 0 and 29 buys nothing, not even the nine gems it
// would cover. The 59 coins in the last row are likewise too few for ten of kind 3.
INSTANTIATE_TEST_SUITE_P(
    Prices, GemExchangeTest,
    ::testing::Values(ExchangeCase{30, "BuyGem1", 10, 0, {10, 0, 0, 0}, "gem1_satin_alindi"},
                      ExchangeCase{29, "BuyGem1", 10, 29, {0, 0, 0, 0}, ""},
                      ExchangeCase{12, "BuyGem4", 1, 0, {0, 0, 0, 1}, "gem4_satin_alindi"},
                      ExchangeCase{40, "BuyGem2", 10, 0, {0, 10, 0, 0}, "gem2_satin_alindi"},
                      ExchangeCase{59, "BuyGem3", 10, 59, {0, 0, 0, 0}, ""}));

// Uses Send where a command is meant to fail, since the reply with its ok flag and error text is
// what gets checked. The error has to repeat the argument, because sixteen controls share the name
// SureModal.
TEST(TapWithArgumentTest, NamesTheControlAndItsArgument) {
    RunnerSession session;
    session.Do("tap SkinsButton");
    const ReplyJson missing = session.Send("tap SureModal 99");
    EXPECT_EQ(missing["ok"], false);
    EXPECT_NE(missing["error"].get<std::string>().find("SureModal 99"), std::string::npos);
    EXPECT_EQ(session.Send("tap DialogButton 1")["ok"], false) << "no dialog is up";
    const ReplyJson controls = session.Do("controls")["controls"];
    int slots = 0;
    for (const ReplyJson& control : controls) {
        // Counts only visible controls, as the list also reports hidden ones with a flag.
        slots += control["name"] == "SureModal" && control["visible"].get<bool>() ? 1 : 0;
    }
    EXPECT_EQ(slots, 16) << "all sixteen slots are on the screen at once";
}

}  // namespace

namespace {

// The shipped catalogue: sixteen cannons, each dearer than the one before, each firing its
// balls at a speed of its own that its ball's cap never cuts.
TEST(CannonCatalogueTest, EveryCannonIsDearerThanTheLastAndFliesAtItsOwnSpeed) {
    const skyvolley::GameContent& content = test_support::DefaultContent();
    ASSERT_EQ(content.cannons.size(), 16u);
    std::vector<float> speeds;
    // Starts below zero so that a first cannon costing nothing still passes the strict comparison.
    int previousTotal = -1;
    for (const skyvolley::GameContent::CannonEntry& cannon : content.cannons) {
        SCOPED_TRACE("cannon " + std::to_string(cannon.id));
        // Adds the four kinds one for one, so "dearer" here means more gems in total, whatever
        // their coin value.
        const int total = cannon.priceGem1 + cannon.priceGem2 + cannon.priceGem3 + cannon.priceGem4;
        EXPECT_GT(total, previousTotal);
        previousTotal = total;
        const float launch = content.LaunchSpeed(cannon);
        EXPECT_GE(content.BallSpeedCap(cannon), launch);
        // Compares with every earlier speed and not just the last, so two cannons far apart in the
        // list cannot share one.
        for (const float other : speeds) {
            EXPECT_NE(other, launch);
        }
        speeds.push_back(launch);
    }
}

}  // namespace
