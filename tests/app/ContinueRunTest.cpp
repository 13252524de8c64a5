// A game survives the game being closed: launches on one saved-data folder, each a fresh
// headless runner (a new process, as far as the game can tell: the old scene goes and only
// what it stored is left), driven through the runner's commands the way a player plays.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/DefaultContent.h"
#include "app/GameScene.h"
#include "app/HeadlessRunner.h"
#include "app/StateReport.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameRules.h"
#include "flow/RunCredits.h"
#include "flow/RunKeeper.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/TempDir.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"

namespace {

using skyvolley::HeadlessRunner;
using skyvolley::ReplyJson;
using skyvolley::RunKeeper;

constexpr const char* kAngles[] = {"150", "200", "170", "230", "120", "185", "140", "215"};

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class ContinueRunTest : public ::testing::Test {
  protected:
    ContinueRunTest() {
        platform::Prefs::Open(data_.Path() / platform::kPreferenceFileName);
        platform::Log::SetSink([this](std::string_view line) { log_.emplace_back(line); });
        Launch();
    }
    ~ContinueRunTest() override {
        runner_.reset();
        platform::Log::SetSink({});
        platform::Prefs::Close();
    }

    // The game starts again on the same saved data; the launch before it is gone.
    void Launch(std::uint64_t seed = 1) {
        runner_.reset();
        HeadlessRunner::Options options;
        options.seed = seed;
        runner_ = std::make_unique<HeadlessRunner>(test_support::DefaultContent(), options);
    }

    ReplyJson Send(const std::string& line) {
        return ReplyJson::parse(runner_->Execute(line).value_or("{}"));
    }
    ReplyJson Do(const std::string& line) {
        ReplyJson reply = Send(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply;
    }
    ReplyJson State() { return Do("state"); }
    bool Stored() { return State()["storedRun"].get<bool>(); }
    bool ContinueOffered() { return State()["ui"]["continueButton"]["visible"].get<bool>(); }
    std::string StoredText() { return Do("prefs")["prefs"].value(RunKeeper::kStoredRunKey, ""); }

    // A new game from the start screen, played to `round` and left to settle.
    void PlayTo(int round) {
        Do("tap StartButton");
        Do("wait 1");
        for (int shot = 0; State()["roundCounterer"].get<int>() < round; ++shot) {
            Do(std::string("shoot ") + kAngles[shot % std::size(kAngles)]);
            ASSERT_EQ(Do("round")["result"], "round") << "the game ended before round " << round;
        }
        Do("wait 1");
    }

    // Lifts a block into the losing line, as round changes do, until the game is lost.
    void LoseTheGame() {
        skyvolley::GameScene& game = runner_->game();
        skyvolley::Obstacle* block = game.scene().FindObjectOfType<skyvolley::Obstacle>();
        ASSERT_NE(block, nullptr);
        block->MoveUp(game.content().field.endLineY - block->gameObject().position().y);
        Do("wait 1.5");
        ASSERT_TRUE(State()["gameIsOver"].get<bool>());
    }

    static int GemsInTheRecord() {
        const skyvolley::UserModel record = skyvolley::DatabaseHelper::GetUserModel().value_or(
            skyvolley::DatabaseHelper::FirstLoginRecord());
        return record.Gem1 + record.Gem2 + record.Gem3 + record.Gem4;
    }

    // A block with a gem bursts, as under a ball; the gems in the record before.
    int BurstAGemBlock() {
        const int gems = GemsInTheRecord();
        for (platform::GameObject* object :
             runner_->game().scene().FindGameObjectsWithTag("Obstacle")) {
            auto* block = object->GetComponent<skyvolley::Obstacle>();
            if (block != nullptr && block->gemType >= 1 && block->hp > 0) {
                block->Damage(block->hp);
                return gems;
            }
        }
        ADD_FAILURE() << "no block with a gem on the field";
        return gems;
    }

    // A gem block bursts right after a round change, as the volley's last ball would have
    // burst it on its way down, and the game is stored 0.85 s later while the gem is still on
    // its 2 s flight to its counter. The gems in the record before the burst.
    int StoreWithAGemInTheAir() {
        PlayTo(3);
        Do("wait 3");  // every coin and gem of the last volley has landed
        Do("sounds");  // from here on
        runner_->game().objectDestroyer->NextRound();  // as the catcher runs it
        const int gems = BurstAGemBlock();
        Do("wait 1");
        EXPECT_NE(StoredText().find("\"roundCounterer\":4"), std::string::npos);
        return gems;
    }

    int SoundsOf(const std::string& source) {
        int count = 0;
        const ReplyJson reply = Do("sounds");
        for (const ReplyJson& sound : reply["sounds"]) {
            count += sound["source"] == source ? 1 : 0;
        }
        return count;
    }

    // Waits out an ad that covers the game and closes it.
    void CloseTheAd() {
        for (int second = 0; second < 60 && Do("ad")["showing"].get<bool>(); ++second) {
            if (Do("ad")["closable"].get<bool>()) {
                Do("tap AdClose");
            } else {
                Do("wait 1");
            }
        }
        Do("wait 1");
    }

    // The field and every counter: the state without the clock and the interface, and
    // without an opened chest or taken pickup still fading out.
    static ReplyJson Field(ReplyJson state) {
        state.erase("gameTime");
        state.erase("ui");
        ReplyJson& objects = state["objects"];
        for (auto object = objects.begin(); object != objects.end();) {
            object = object->value("taken", false) ? objects.erase(object) : object + 1;
        }
        // The shop's marks show the record as it stood when the start screen was last left.
        state.erase("shop");
        state.erase("readyForBuyBadge");
        return state;
    }

    int CountLogged(std::string_view start) const {
        int count = 0;
        for (const std::string& line : log_) {
            count += line.starts_with(start) ? 1 : 0;
        }
        return count;
    }

    test_support::TempDir data_{"skyvolley-continue"};
    std::vector<std::string> log_;
    std::unique_ptr<HeadlessRunner> runner_;
};

TEST_F(ContinueRunTest, ContinueRebuildsTheStoredRoundExactlyAndIsNoNewPlay) {
    PlayTo(4);
    ASSERT_TRUE(Stored());
    const ReplyJson before = Field(State());
    const int playCount = Do("prefs")["prefs"]["PlayCount"].get<int>();

    Launch(77);  // another seed: what follows must come from the stored run
    EXPECT_TRUE(Stored());
    EXPECT_TRUE(ContinueOffered());
    Do("tap ContinueButton");
    Do("wait 0.5");  // the finger that pressed CONTINUE is not a shot
    EXPECT_EQ(Field(State()), before);
    EXPECT_FALSE(ContinueOffered());

    const ReplyJson prefs = Do("prefs")["prefs"];
    EXPECT_EQ(prefs["PlayCount"].get<int>(), playCount);
    const ReplyJson events = Do("events")["events"];
    int continued = 0;
    for (const ReplyJson& event : events) {
        EXPECT_NE(event["name"], "oyunu_baslatti");
        if (event["name"] == "oyuna_devam_edildi") {
            ++continued;
            EXPECT_EQ(event["parameter"], "RoundSayisi");
            EXPECT_EQ(event["value"], 4);
        }
    }
    EXPECT_EQ(continued, 1);

    // And it plays on, storing its next round in turn.
    Do("shoot 160");
    EXPECT_EQ(Do("round")["roundCounterer"], 5);
    Do("wait 1");
    EXPECT_NE(StoredText().find("\"roundCounterer\":5"), std::string::npos);
}

TEST_F(ContinueRunTest, AGemInTheAirWhenTheGameIsStoredIsCreditedByTheStoreAndLandsOnlyToBeSeen) {
    const int gems = StoreWithAGemInTheAir();
    EXPECT_EQ(GemsInTheRecord(), gems + 1) << "the stored field has lost its block";
    EXPECT_EQ(SoundsOf("collectGemSound"), 0) << "still in the air";
    Do("wait 2");
    EXPECT_EQ(GemsInTheRecord(), gems + 1) << "credited once";
    EXPECT_EQ(SoundsOf("collectGemSound"), 1) << "heard as it lands";
}

TEST_F(ContinueRunTest, AGemInTheAirWhenTheGameIsStoredSurvivesAKillBeforeItLands) {
    const int gems = StoreWithAGemInTheAir();
    const ReplyJson stored = Field(State());
    Launch();  // before the gem lands
    EXPECT_EQ(GemsInTheRecord(), gems + 1);
    Do("tap ContinueButton");
    Do("wait 0.5");
    EXPECT_EQ(Field(State()), stored);  // without the block that released the gem
    Do("wait 2");
    EXPECT_EQ(GemsInTheRecord(), gems + 1);
}

// A game closed in the middle of a volley goes on from its last round change, whose blocks
// pay again as they are played again. What they paid before the close is held back from the
// record while the run is on offer (as the start screen shows it), however often the game is
// started; continued, the replay pays it once; dropped for a new game, it is the player's again.
class CreditsOfAClosedVolleyTest : public ContinueRunTest,
                                   public ::testing::WithParamInterface<bool> {
  protected:
    struct Balances {
        int coins = 0;
        int gems = 0;
        bool operator==(const Balances&) const = default;
        friend void PrintTo(const Balances& balances, std::ostream* out) {
            *out << balances.coins << " coins, " << balances.gems << " gems";
        }
    };

    static Balances InTheRecord() {
        const skyvolley::UserModel record = skyvolley::DatabaseHelper::GetUserModel().value_or(
            skyvolley::DatabaseHelper::FirstLoginRecord());
        return {record.Coin, record.Gem1 + record.Gem2 + record.Gem3 + record.Gem4};
    }
    Balances OnTheScreen() {
        const ReplyJson ui = State()["ui"];
        Balances shown{std::stoi(ui["tokenText"]["text"].get<std::string>())};
        for (const char* gem : {"gem1Text", "gem2Text", "gem3Text", "gem4Text"}) {
            shown.gems += std::stoi(ui[gem]["text"].get<std::string>());
        }
        return shown;
    }
};

TEST_P(CreditsOfAClosedVolleyTest, ArePaidOnceWhetherTheRunIsContinuedOrDropped) {
    const bool continued = GetParam();
    PlayTo(3);
    Do("wait 3");  // every coin and gem of the last volley has landed; round 3 is stored
    ASSERT_TRUE(Stored());
    const Balances atTheStore = InTheRecord();
    const Balances withTheGem{atTheStore.coins, atTheStore.gems + 1};
    BurstAGemBlock();  // as a ball of the next volley would
    Do("wait 2.5");    // its gem has landed
    ASSERT_EQ(InTheRecord(), withTheGem);

    for (int launch = 0; launch < 2; ++launch) {  // closed mid-volley, then at the start screen
        Launch();
        EXPECT_EQ(InTheRecord(), atTheStore) << "launch " << launch;
        EXPECT_EQ(OnTheScreen(), atTheStore) << "launch " << launch;
    }
    if (continued) {
        Do("tap ContinueButton");
        Do("wait 0.5");
        BurstAGemBlock();  // the replayed volley bursts the block again
        Do("wait 2.5");
    } else {
        Do("tap StartButton");
        Do("wait 1");
    }
    EXPECT_EQ(InTheRecord(), withTheGem);
    EXPECT_EQ(OnTheScreen().gems, withTheGem.gems);
}

// Only a replay's double pay rides on the tally: an unreadable one holds nothing back.
TEST_F(CreditsOfAClosedVolleyTest, AnUnreadableTallyHoldsNothingBackAndSaysSo) {
    PlayTo(3);
    Do("wait 3");
    const Balances before = InTheRecord();
    Do("set-pref " + std::string(skyvolley::RunCredits::kKey) + " text {\"coins\":");
    Launch();
    EXPECT_TRUE(ContinueOffered());
    EXPECT_EQ(InTheRecord(), before);
    EXPECT_EQ(CountLogged("RunCredits: the stored tally cannot be read"), 1);
}

INSTANTIATE_TEST_SUITE_P(ContinueRunTest, CreditsOfAClosedVolleyTest, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "Continued" : "Dropped");
                         });

// The same round played on from one stored run twice: once waiting for the field to settle,
// once firing again at once and killed in that volley. Continued, the second must come to the
// field and counters of the first, its draws still to come (gems, the voice line) drawn on.
TEST_F(ContinueRunTest, AVolleyFiredBeforeTheFieldSettlesStillStoresItsRoundChange) {
    PlayTo(3);
    const std::string atRoundThree = StoredText();
    const auto playTheFourthRoundChange = [&] {
        Do("set-pref " + std::string(RunKeeper::kStoredRunKey) + " text " + atRoundThree);
        Launch();
        Do("tap ContinueButton");
        Do("wait 0.5");
        Do("shoot 160");
        ASSERT_EQ(Do("round")["roundCounterer"], 4);
    };
    // The aim is the player's own: the quick volley was aimed elsewhere.
    const auto settledField = [&] {
        ReplyJson field = Field(State());
        field.erase("angle");
        field.erase("guideHit");
        return field;
    };

    playTheFourthRoundChange();
    Do("wait 1");
    const ReplyJson waited = settledField();

    playTheFourthRoundChange();
    Do("shoot 200");
    const std::string stored = StoredText();
    EXPECT_NE(stored.find("\"roundCounterer\":4"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"roundVoicePending\":true"), std::string::npos) << "fired early";
    Do("wait 0.3");
    Launch();  // killed in the quick volley
    Do("tap ContinueButton");
    Do("wait 1");
    EXPECT_EQ(settledField(), waited);
}

// A volley fired in the very frame of its round change finds the new row not started yet: it
// is stored as fresh, and continued it rises and draws its HP and gem as a new row does.
TEST_F(ContinueRunTest, ARowStoredBeforeItStartedRisesAndDrawsAsANewOne) {
    PlayTo(3);
    const std::string fresh =
        R"({"kind":"block","x":-3.75,"y":-12.0,"fresh":true,"mapTemplate":0},)";
    Do("set-pref " + std::string(RunKeeper::kStoredRunKey) + " text " +
       Replaced(StoredText(), "\"objects\":[", "\"objects\":[" + fresh));
    Launch();
    Do("tap ContinueButton");
    Do("wait 1");
    const ReplyJson first = State()["objects"][0];
    EXPECT_EQ(first["y"], -12.0 + skyvolley::fixed::kRowStep);
    EXPECT_GE(first["hp"], 1);
    EXPECT_GE(first["gemType"], 1);
}

TEST_F(ContinueRunTest, APressOfPlayStartsAFreshGameAndDropsTheStoredRun) {
    PlayTo(3);
    Launch();
    ASSERT_TRUE(ContinueOffered());
    Do("tap StartButton");
    EXPECT_FALSE(Stored());
    Do("wait 1");
    EXPECT_EQ(State()["roundCounterer"], 1);
    Launch();
    EXPECT_FALSE(ContinueOffered());
}

class ContinueRunEndingTest : public ContinueRunTest,
                              public ::testing::WithParamInterface<const char*> {
  protected:
    void End(std::string_view how) {
        if (how == "Home") {
            Do("tap PauseButton");
            Do("tap HomeButton");
        } else if (how == "Loss") {
            LoseTheGame();
        } else if (how == "Restart") {
            const std::string kept = StoredText();
            LoseTheGame();
            CloseTheAd();  // the lost game's interstitial, then the end screen
            // A run stored again after the loss (a revived game) goes with the restart too.
            Do("set-pref " + std::string(RunKeeper::kStoredRunKey) + " text " + kept);
            ASSERT_TRUE(Stored());
            Do("tap RestartButton");
        }
    }
};

TEST_P(ContinueRunEndingTest, AGameThatEndsTakesItsStoredRunWithIt) {
    PlayTo(3);
    ASSERT_TRUE(Stored());
    End(GetParam());
    EXPECT_FALSE(Stored());
    Launch();
    EXPECT_FALSE(ContinueOffered());
}

TEST_P(ContinueRunEndingTest, AGemPaidByTheStoreGoesBackWhenItsGameEndsBeforeItLands) {
    const int gems = StoreWithAGemInTheAir();
    End(GetParam());
    Do("wait 3");  // landed after the end, or dropped with its game; the next game stored
    EXPECT_EQ(GemsInTheRecord(), gems);
}

INSTANTIATE_TEST_SUITE_P(Endings, ContinueRunEndingTest,
                         ::testing::Values("Loss", "Home", "Restart"),
                         [](const auto& info) { return std::string(info.param); });

struct Damage {
    const char* name;
    // Turns the text of a good stored run into the one under test.
    std::function<std::string(const std::string&)> spoil;
};

class ContinueRunDamageTest : public ContinueRunTest,
                              public ::testing::WithParamInterface<Damage> {};

TEST_P(ContinueRunDamageTest, IsSetAsideUnderABackupKeyLoggedInOneLineAndNeverContinued) {
    PlayTo(3);
    const std::string spoilt = GetParam().spoil(StoredText());
    Do("set-pref " + std::string(RunKeeper::kStoredRunKey) + " text " + spoilt);
    Do("set-pref SavedRun.damaged.1 text an older one");  // already taken: the next is used
    log_.clear();

    Launch();
    EXPECT_FALSE(Stored());
    EXPECT_FALSE(ContinueOffered());
    EXPECT_EQ(Do("prefs")["prefs"]["SavedRun.damaged.2"], spoilt);
    EXPECT_EQ(CountLogged("SavedRun: the stored game cannot be continued ("), 1);
    EXPECT_FALSE(Send("tap ContinueButton").value("ok", true));
    Do("tap StartButton");  // a fresh game is there to play
    Do("wait 1");
    EXPECT_TRUE(State()["canShoot"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ContinueRunDamageTest,
    ::testing::Values(Damage{"NotJson", [](const std::string& text) { return text.substr(0, 40); }},
                      Damage{"NotAnObject",
                             [](const std::string&) { return std::string("[1,2,3]"); }},
                      Damage{"AnotherVersion",
                             [](const std::string& text) {
                                 return Replaced(text, "\"version\":1", "\"version\":2");
                             }},
                      Damage{"BallsPastTheCeiling",
                             [](const std::string& text) {
                                 const std::size_t at = text.find("\"countOfBalls\":");
                                 return text.substr(0, at) + "\"countOfBalls\":21" +
                                        text.substr(text.find(',', at));
                             }},
                      Damage{"AllZeroRandomState",
                             [](const std::string& text) {
                                 return text.substr(0, text.find("\"random\":")) +
                                        "\"random\":[0,0,0,0]}";
                             }},
                      // Content that no longer has what the run was made with.
                      Damage{"MapThatNoLongerExists",
                             [](const std::string& text) {
                                 return Replaced(text, "\"mapStep\":0", "\"mapStep\":99");
                             }},
                      Damage{"BlockTemplateThatNoLongerExists",
                             [](const std::string& text) {
                                 return Replaced(text, "\"mapTemplate\":0", "\"mapTemplate\":99");
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
