/*
 * Checks how the catalogue finds a cannon, by the stored active id or by an id passed in, and how
 * it then shows and arms the active one. Each test gives the fixture pairs of id and damage, and
 * stores the active id before asking for it. Repeated ids resolve to the last match in both
 * lookups, but an unknown id gives a blank cannon in one and the first entry in the other.
 */
#include "progression/CannonController.h"

#include <gtest/gtest.h>

#include "playfield/PlayfieldFixture.h"

namespace {

using test_support::PlayfieldFixture;

TEST(CannonControllerLookup, ActiveCannonIsTheLastEntryWithTheStoredId) {
    // Indices 1 and 2 share id 3, and index 2 must win.
    PlayfieldFixture field({{1, 10}, {3, 30}, {3, 33}, {4, 40}});
    PlayfieldFixture::SetActiveCannonId(3);
    EXPECT_EQ(&field.catalogue->GetActiveCannon(), field.cannons[2]);
}

TEST(CannonControllerLookup, UnknownActiveIdGivesABlankCannonAndHidesEveryCannon) {
    PlayfieldFixture field({{1, 10}, {2, 20}});
    PlayfieldFixture::SetActiveCannonId(9);

    const skyvolley::Cannon& active = field.catalogue->GetActiveCannon();
    EXPECT_EQ(active.CannonId, 0);
    EXPECT_EQ(active.CannonDamage, 0);
    EXPECT_EQ(active.CannonPriceGem1 + active.CannonPriceGem4, 0);
    EXPECT_FALSE(active.CannonBullet);
    // The blank cannon lies outside the catalogue, so no listed cannon can match it and
    // InitActiveCannon leaves none visible.
    EXPECT_FALSE(field.catalogue->IsCatalogueEntry(&active));

    field.catalogue->InitActiveCannon();
    for (const skyvolley::Cannon* cannon : field.cannons) {
        EXPECT_FALSE(cannon->gameObject().activeSelf());
    }
}

TEST(CannonControllerLookup, CannonByIdIsTheLastMatchOrElseTheFirstEntry) {
    PlayfieldFixture field({{1, 10}, {2, 20}, {2, 22}});
    EXPECT_EQ(&field.catalogue->GetCannonById(2), field.cannons[2]);
    EXPECT_EQ(&field.catalogue->GetCannonById(1), field.cannons[0]);
    EXPECT_EQ(&field.catalogue->GetCannonById(77), field.cannons[0]);
}

TEST(CannonControllerInit, ShowsOnlyTheActiveCannonAndArmsTheAimingComponent) {
    PlayfieldFixture field({{1, 10}, {2, 20}, {3, 30}});
    PlayfieldFixture::SetActiveCannonId(2);

    field.catalogue->InitActiveCannon();

    EXPECT_FALSE(field.cannons[0]->gameObject().activeSelf());
    EXPECT_TRUE(field.cannons[1]->gameObject().activeSelf());
    EXPECT_FALSE(field.cannons[2]->gameObject().activeSelf());
    EXPECT_EQ(field.control->activeCannon, field.cannons[1]);
}

}  // namespace
