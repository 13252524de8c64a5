/*
 * Writes the same run twice, once through SavedRun::ToJson and once as a JSON library value, and
 * requires the two texts to be equal. AsLibraryValue builds the reference value, while FullRun
 * supplies a filled-in run that the test bends into harder cases. The full run is then read back
 * through FromJson and must equal what was written.
 */
#include "flow/SavedRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace {

using platform::Json;
using skyvolley::SavedRun;

// The stored text is written piece by piece; it must be byte for byte what the JSON library
// makes of the same value, which is how runs were stored before and how they are read back.
Json AsLibraryValue(const SavedRun& run) {
    Json value = Json::object();
    value["version"] = 1;
    value["objects"] = Json::array();
    for (const SavedRun::FieldObject& object : run.objects) {
        Json written = Json::object();
        // Indexed by the enum's number, so the names have to stay in the order of SavedRun::Kind.
        const char* kinds[] = {"block", "chest", "pickup"};
        written["kind"] = kinds[static_cast<int>(object.kind)];
        written["x"] = object.x;
        written["y"] = object.y;
        // The key is left out when false, so its absence is what says the object is not fresh.
        if (object.fresh) {
            written["fresh"] = true;
        }
        // A fresh block stores only its mapTemplate. In FullRun the second object takes this
        // branch, the first takes the next one, and the chest and pickup take neither.
        if (object.kind == SavedRun::Kind::Block && object.fresh) {
            written["mapTemplate"] = object.mapTemplate;
        } else if (object.kind == SavedRun::Kind::Block) {
            written["hp"] = object.hp;
            written["gemType"] = object.gemType;
            written["mapTemplate"] = object.mapTemplate;
            written["hpText"] = object.hpText;
        }
        value["objects"].push_back(written);
    }
    value["countOfBalls"] = run.countOfBalls;
    value["score"] = run.score;
    value["roundCounterer"] = run.roundCounterer;
    value["difficultLevel"] = run.difficultLevel;
    value["reviveUsed"] = run.reviveUsed;
    value["bestBeforeThisGame"] = run.bestBeforeThisGame;
    value["mapStep"] = run.mapStep;
    value["skill4IsActiveRound"] = run.skill4IsActiveRound;
    value["skillUsedRound"] = run.skillUsedRound;
    value["canSpawn"] = run.canSpawn;
    value["aimAngle"] = run.aimAngle;
    value["voices"] = {{"roundVoiceLastNumber", run.roundVoiceLastNumber},
                       {"roundVoiceLast2Number", run.roundVoiceLast2Number},
                       {"gameStartVoiceLastNumber", run.gameStartVoiceLastNumber},
                       {"gameOverVoiceLastNumber", run.gameOverVoiceLastNumber}};
    if (run.roundVoicePending) {
        value["voices"]["roundVoicePending"] = true;
    }
    value["random"] = Json::array();
    for (std::uint64_t word : run.random) {
        value["random"].push_back(word);
    }
    return value;
}

SavedRun FullRun() {
    SavedRun run;
    run.objects = {
        {SavedRun::Kind::Block, -1.25f, 6.0f, false, 12, 3, 2, "12"},
        {SavedRun::Kind::Block, 0.1f, -4.6000004f, true, 0, 0, 1, ""},
        {SavedRun::Kind::Chest, 2.5f, 1e-7f, false, 0, 0, 0, ""},
        {SavedRun::Kind::Pickup, -3.4e38f, 123456.79f, true, 0, 0, 0, ""},
    };
    run.countOfBalls = 7;
    run.score = 2147483647;
    run.roundCounterer = 40;
    run.difficultLevel = 1.3f;
    run.reviveUsed = true;
    run.bestBeforeThisGame = 905;
    run.mapStep = 2;
    run.skill4IsActiveRound = 1;
    run.skillUsedRound = true;
    run.canSpawn = false;
    run.aimAngle = 181.99999f;
    run.roundVoiceLastNumber = 4;
    run.roundVoiceLast2Number = 1;
    run.gameStartVoiceLastNumber = 2;
    run.gameOverVoiceLastNumber = 3;
    run.roundVoicePending = true;
    // The last two words do not fit a signed 64-bit number, so a writer that went through one
    // would print them as negative.
    run.random = {0, 1, 0x8000000000000000ull, std::numeric_limits<std::uint64_t>::max()};
    return run;
}

TEST(SavedRunTest, IsWrittenAsTheJsonLibraryWritesTheSameValue) {
    struct Case {
        const char* name;
        SavedRun run;
    };
    SavedRun empty;
    SavedRun oddTexts = FullRun();
    oddTexts.roundVoicePending = false;
    // Quotes, a backslash, control characters, UTF-8 and a stray byte the library replaces.
    oddTexts.objects[0].hpText = "a\"b\\c\n\t\x01\x7f \xc3\xa9 \xff";
    SavedRun notFinite = FullRun();
    // JSON has no number for NaN or infinity; the library writes null for both, and ToJson has to
    // do the same.
    notFinite.aimAngle = std::numeric_limits<float>::quiet_NaN();
    notFinite.objects[0].x = std::numeric_limits<float>::infinity();
    const Case cases[] = {{"empty field", empty},
                          {"full", FullRun()},
                          {"odd texts", oddTexts},
                          {"not finite", notFinite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An indent of -1 gives a single line without spaces. The replace handler is needed for
        // the stray byte, on which the default handler would throw.
        EXPECT_EQ(c.run.ToJson(),
                  AsLibraryValue(c.run).dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    std::string error;
    EXPECT_EQ(SavedRun::FromJson(FullRun().ToJson(), error), FullRun()) << error;
}

}  // namespace
