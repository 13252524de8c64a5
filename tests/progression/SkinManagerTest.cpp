/*
 * Exercises the skin shop on a small scene built by hand, without the rest of the game. The
 * fixture creates a catalogue of two cannons and wires the shop's badge, message and slot objects
 * to it. A test then writes gem counts into the stored record, calls one shop method and reads
 * back which objects are active and which sprites they carry. The shop takes the player's gems
 * from that record, so SetGems has to come before the call under test.
 */
#include "progression/SkinManager.h"

#include <gtest/gtest.h>

#include "flow/DatabaseHelper.h"
#include "flow/GameSceneFixture.h"
#include "platform/Scene.h"
#include "platform/TempPrefs.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "sound/AudioManager.h"

namespace skyvolley {
namespace {

// Members are built in declaration order, before the constructor body: the temporary store first,
// then the scene, then the components. The scene owns the audio and shop objects, and the fixture
// holds only references to them.
class SkinManagerTest : public ::testing::Test {
  protected:
    SkinManagerTest() {
        // Runs before anything touches the record, which SetGems dereferences without a check.
        DatabaseHelper::CheckFirstLogin();
        auto& catalogueObject = scene.CreateObject("Cannons");
        auto& catalogue = catalogueObject.AddComponent<CannonController>();
        for (int id = 1; id <= 2; ++id) {
            auto& cannon = scene.CreateObject("Cannon" + std::to_string(id), &catalogueObject)
                               .AddComponent<Cannon>();
            cannon.CannonId = id;
            catalogue.cannons.push_back(&cannon);
        }
        // Index 1 holds the cannon with id 2, the one that is not owned. Its four prices all
        // differ, so a mix-up between gem kinds would show in the results.
        secondCannon = catalogue.cannons[1];
        secondCannon->CannonPriceGem1 = 5;
        secondCannon->CannonPriceGem2 = 3;
        secondCannon->CannonPriceGem3 = 2;
        secondCannon->CannonPriceGem4 = 1;

        shop.readyForBuyCountImage = &scene.CreateObject("Badge");
        shop.readyForBuyCountText =
            &scene.CreateObject("BadgeText").AddComponent<platform::Label>();
        platform::GameObject& message = scene.CreateObject("NotEnough");
        // Starts hidden, so that a test can see the shop turn it on.
        message.SetActive(false);
        message.AddComponent<platform::Label>();
        message.AddComponent<platform::AnimationPlayer>();
        shop.notEnoughTokensText = &message;
        shop.localization = &test_support::UiStrings();
        for (int id = 1; id <= 2; ++id) {
            // The leading number ties a slot to its cannon, so "2LockedImage" belongs to id 2.
            // Changing this name pattern would detach the slots from the catalogue.
            shop.lockedSkinImages.push_back(
                &scene.CreateObject(std::to_string(id) + "LockedImage"));
            shop.ownedSkinImages.push_back(&scene.CreateObject("Owned" + std::to_string(id)));
            for (auto* marks : {&shop.requiredGem1s, &shop.requiredGem2s, &shop.requiredGem3s,
                                &shop.requiredGem4s}) {
                platform::GameObject& mark = scene.CreateObject("Mark");
                // A marker value that lets a test tell a mark the shop has set from one it has
                // left alone.
                mark.AddComponent<platform::Image>().sprite = "untouched";
                marks->push_back(&mark);
            }
        }
    }

    static void SetGems(int gem1, int gem2, int gem3, int gem4) {
        UserModel record = *DatabaseHelper::GetUserModel();
        record.Gem1 = gem1;
        record.Gem2 = gem2;
        record.Gem3 = gem3;
        record.Gem4 = gem4;
        DatabaseHelper::SetUserModel(record);
    }

    // Slots count from 0, so slot 1 is cannon 2.
    std::string MarkSprite(const std::vector<platform::GameObject*>& marks, std::size_t slot) {
        return marks[slot]->GetComponent<platform::Image>()->sprite;
    }

    test_support::TempPrefs prefs;
    platform::Scene scene;
    AudioManager& audio = scene.CreateObject("Audio").AddComponent<AudioManager>();
    SkinManager& shop = scene.CreateObject("Shop").AddComponent<SkinManager>();
    Cannon* secondCannon = nullptr;
};

TEST_F(SkinManagerTest, BadgeCountsTheCannonsThePlayerCouldBuyNow) {
    // Three of the four prices are met exactly, so the badge has to stay hidden until the last
    // kind is covered as well. Having exactly the price is enough, as the second half shows.
    SetGems(5, 3, 2, 0);  // one gem-4 short
    shop.CheckForBuy();
    EXPECT_FALSE(shop.readyForBuyCountImage->activeSelf());

    SetGems(5, 3, 2, 1);
    shop.CheckForBuy();
    EXPECT_TRUE(shop.readyForBuyCountImage->activeSelf());
    EXPECT_EQ(shop.readyForBuyCountText->text, "1");
}

TEST_F(SkinManagerTest, SlotsShowOwnedOrLockedWithAMarkPerGemKind) {
    SetGems(0, 3, 0, 0);  // only the gem-2 price is covered
    shop.SkinCheck();
    EXPECT_FALSE(shop.lockedSkinImages[0]->activeSelf()) << "cannon 1 is owned";
    EXPECT_TRUE(shop.ownedSkinImages[0]->activeSelf());
    EXPECT_EQ(MarkSprite(shop.requiredGem1s, 0), "untouched") << "owned marks keep their look";

    EXPECT_TRUE(shop.lockedSkinImages[1]->activeSelf());
    EXPECT_FALSE(shop.ownedSkinImages[1]->activeSelf());
    // In stateSprites, index 0 marks a price that is covered and index 1 one that is not. With
    // gems 0, 3, 0, 0 against prices 5, 3, 2, 1, only the second mark gets index 0.
    EXPECT_EQ(MarkSprite(shop.requiredGem1s, 1), shop.stateSprites[1]);
    EXPECT_EQ(MarkSprite(shop.requiredGem2s, 1), shop.stateSprites[0]);
    EXPECT_EQ(MarkSprite(shop.requiredGem3s, 1), shop.stateSprites[1]);
    EXPECT_EQ(MarkSprite(shop.requiredGem4s, 1), shop.stateSprites[1]);
}

TEST_F(SkinManagerTest, ASlotNamingNoCannonIsSkippedWithALogLine) {
    // Takes away the leading number, so the slot can no longer be matched to a cannon. Its marks
    // must keep their sprite.
    shop.lockedSkinImages[1]->SetName("SpareLockedImage");
    shop.SkinCheck();
    EXPECT_EQ(MarkSprite(shop.requiredGem1s, 1), "untouched");
    EXPECT_EQ(prefs.LinesContaining("names no cannon"), 1u);
}

TEST_F(SkinManagerTest, NotEnoughMessageShowsForOneSecond) {
    // The message's second is counted in scene time, so the scale is set to 1 to make each frame
    // count in full.
    scene.time().SetTimeScale(1.0f);
    scene.Frame(1 / 60.0f);
    shop.NotEnoughtCoin();
    platform::GameObject& message = *shop.notEnoughTokensText;
    EXPECT_TRUE(message.activeSelf());
    EXPECT_EQ(message.GetComponent<platform::Label>()->text, "Not enough resources!");
    EXPECT_EQ(message.GetComponent<platform::AnimationPlayer>()->playCount(), 1);
    // An ASSERT, because the next line reads the first element.
    ASSERT_FALSE(audio.played().empty());
    EXPECT_EQ(audio.played()[0], "notEnoughTokenSound");

    for (int frame = 0; frame < 57; ++frame) {  // 0.95 s
        scene.Frame(1 / 60.0f);
    }
    EXPECT_TRUE(message.activeSelf());
    // Brings the total to 61 frames, about 1.02 s, just past the one second. Checking on both
    // sides pins the delay to within a few frames.
    for (int frame = 0; frame < 4; ++frame) {
        scene.Frame(1 / 60.0f);
    }
    EXPECT_FALSE(message.activeSelf());
}

}  // namespace
}  // namespace skyvolley
