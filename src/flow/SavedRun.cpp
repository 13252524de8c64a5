/*
 * Turns a run into one JSON text and back, refusing text that lacks a needed member or holds a
 * value outside its limits. ToJson lays out the run and calls WriteObject for each field object.
 * FromJson parses the text and hands it to Read, whose small typed readers fetch members by name
 * and throw at the first one that does not fit. The member names tie the two directions together,
 * so a change on one side needs the same change on the other.
 */
#include "flow/SavedRun.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "flow/GameRules.h"
#include "platform/Json.h"

namespace skyvolley {

namespace {

using platform::Json;

// Raised only inside this file, by the readers below, and turned into FromJson's error text.
struct Unfit : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bumped whenever the stored shape changes, so an older run is recognised as not fitting
// instead of being half-read.
constexpr int kFormatVersion = 1;

// Both WriteObject and KindOf take the names from here, so the written and the accepted spelling
// cannot drift apart.
constexpr std::string_view KindName(SavedRun::Kind kind) {
    switch (kind) {
        case SavedRun::Kind::Block:
            return "block";
        case SavedRun::Kind::Chest:
            return "chest";
        case SavedRun::Kind::Pickup:
            return "pickup";
    }
    return "block";
}

const Json& Member(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        throw Unfit(std::string("\"") + name + "\" is missing");
    }
    return *found;
}

int Integer(const Json& object, const char* name, std::int64_t low, std::int64_t high) {
    const Json& value = Member(object, name);
    if (!value.is_number_integer()) {
        throw Unfit(std::string("\"") + name + "\" is not a whole number");
    }
    // An unsigned value above the signed 64-bit maximum would turn negative in the cast. Clamped
    // first, it stays above every upper limit used here and fails the range check as too large.
    const std::int64_t number =
        value.is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                  value.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
            : value.get<std::int64_t>();
    if (number < low || number > high) {
        throw Unfit(std::string("\"") + name + "\" is out of range");
    }
    return static_cast<int>(number);
}

// The int maximum as upper limit keeps the final narrowing to int from changing the value.
int Integer(const Json& object, const char* name, std::int64_t low) {
    return Integer(object, name, low, std::numeric_limits<int>::max());
}

float Real(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (!value.is_number()) {
        throw Unfit(std::string("\"") + name + "\" is not a number");
    }
    // A number can be valid JSON and still be too large for a float: 1e300 becomes infinity here,
    // which the next check refuses.
    const float number = value.get<float>();
    if (!std::isfinite(number)) {
        throw Unfit(std::string("\"") + name + "\" is not finite");
    }
    return number;
}

bool Flag(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (!value.is_boolean()) {
        throw Unfit(std::string("\"") + name + "\" is not true or false");
    }
    return value.get<bool>();
}

// Written only where true; a run stored without it reads as false.
bool OptionalFlag(const Json& object, const char* name) {
    // Only absence reads as false; a member that is present but not a boolean still throws in
    // Flag.
    return object.contains(name) && Flag(object, name);
}

SavedRun::Kind KindOf(const Json& object) {
    const Json& value = Member(object, "kind");
    for (SavedRun::Kind kind :
         {SavedRun::Kind::Block, SavedRun::Kind::Chest, SavedRun::Kind::Pickup}) {
        // The type test comes first because get would throw on a non-string; such a value matches
        // no kind and ends at the throw below.
        if (value.is_string() && value.get<std::string>() == KindName(kind)) {
            return kind;
        }
    }
    throw Unfit("an object of unknown kind");
}

// Which members are required depends on kind and freshness. Chests and pickups need only their
// position, so the block members keep their defaults.
SavedRun::FieldObject ReadObject(const Json& object) {
    if (!object.is_object()) {
        throw Unfit("an object that is not a JSON object");
    }
    SavedRun::FieldObject read;
    read.kind = KindOf(object);
    read.x = Real(object, "x");
    read.y = Real(object, "y");
    read.fresh = OptionalFlag(object, "fresh");
    if (read.kind == SavedRun::Kind::Block && read.fresh) {
        read.mapTemplate = Integer(object, "mapTemplate", 0);  // it draws the rest itself
    } else if (read.kind == SavedRun::Kind::Block) {
        // A started block has its number: HP 0 would have burst it. Gem 0 is still to come.
        read.hp = Integer(object, "hp", 1);
        read.gemType = Integer(object, "gemType", 0, 4);
        // Only the lower limit is checked here; RunKeeper::WhyItDoesNotFit compares the index with
        // the templates the spawner has.
        read.mapTemplate = Integer(object, "mapTemplate", 0);
        const Json& text = Member(object, "hpText");
        if (!text.is_string()) {
            throw Unfit("\"hpText\" is not text");
        }
        read.hpText = text.get<std::string>();
    }
    return read;
}

platform::Random::State ReadRandom(const Json& run) {
    const Json& words = Member(run, "random");
    platform::Random::State state{};
    if (!words.is_array() || words.size() != state.size()) {
        throw Unfit("\"random\" is not four words");
    }
    bool allZero = true;
    for (std::size_t i = 0; i < state.size(); ++i) {
        // Negative numbers must be stopped before the conversion below, which would wrap -1 to the
        // largest 64-bit word.
        if (!words[i].is_number_unsigned() && !(words[i].is_number_integer() && words[i] >= 0)) {
            throw Unfit("\"random\" holds something other than 64-bit words");
        }
        state[i] = words[i].get<std::uint64_t>();
        // Stays true only while every word so far is zero, so a state of 0, 0, 0, 5 is accepted.
        allZero = allZero && state[i] == 0;
    }
    if (allZero) {
        throw Unfit("\"random\" is all zero");
    }
    return state;
}

SavedRun Read(const Json& run) {
    if (!run.is_object()) {
        throw Unfit("not a JSON object");
    }
    // Checked before the other members, so a run of another format is reported as such and not as
    // having some member missing.
    if (Integer(run, "version", 0) != kFormatVersion) {
        throw Unfit("made by another version of the game");
    }
    SavedRun read;
    const Json& objects = Member(run, "objects");
    if (!objects.is_array()) {
        throw Unfit("\"objects\" is not a list");
    }
    for (const Json& object : objects) {
        read.objects.push_back(ReadObject(object));
    }
    read.countOfBalls = Integer(run, "countOfBalls", 1, fixed::kBallCeiling);
    read.score = Integer(run, "score", 0);
    read.roundCounterer = Integer(run, "roundCounterer", 0);
    read.difficultLevel = Real(run, "difficultLevel");
    // Real has already refused NaN and infinity, so this comparison settles the range.
    if (read.difficultLevel <= 0.0f) {
        throw Unfit("\"difficultLevel\" is not above 0");
    }
    read.reviveUsed = Flag(run, "reviveUsed");
    read.bestBeforeThisGame = Integer(run, "bestBeforeThisGame", 0);
    read.mapStep = Integer(run, "mapStep", 0);
    read.skill4IsActiveRound = Integer(run, "skill4IsActiveRound", 0);
    read.skillUsedRound = Flag(run, "skillUsedRound");
    read.canSpawn = Flag(run, "canSpawn");
    read.aimAngle = Real(run, "aimAngle");
    // Both ends are allowed: 110 and 250 pass, 250.5 does not.
    if (read.aimAngle < fixed::kMinAimDegrees || read.aimAngle > fixed::kMaxAimDegrees) {
        throw Unfit("\"aimAngle\" is outside the cannon's turn");
    }
    const Json& voices = Member(run, "voices");
    if (!voices.is_object()) {
        throw Unfit("\"voices\" is not a JSON object");
    }
    read.roundVoiceLastNumber = Integer(voices, "roundVoiceLastNumber", 0);
    read.roundVoiceLast2Number = Integer(voices, "roundVoiceLast2Number", 0);
    read.gameStartVoiceLastNumber = Integer(voices, "gameStartVoiceLastNumber", 0);
    read.gameOverVoiceLastNumber = Integer(voices, "gameOverVoiceLastNumber", 0);
    read.roundVoicePending = OptionalFlag(voices, "roundVoicePending");
    read.random = ReadRandom(run);
    return read;
}

// Mirrors ReadObject: a fresh block stores only its template besides kind, position and the fresh
// mark, because its other values are not read back.
Json WriteObject(const SavedRun::FieldObject& object) {
    Json written = Json::object();
    written["kind"] = std::string(KindName(object.kind));
    written["x"] = object.x;
    written["y"] = object.y;
    if (object.fresh) {
        written["fresh"] = true;
    }
    if (object.kind == SavedRun::Kind::Block && object.fresh) {
        written["mapTemplate"] = object.mapTemplate;
    } else if (object.kind == SavedRun::Kind::Block) {
        written["hp"] = object.hp;
        written["gemType"] = object.gemType;
        written["mapTemplate"] = object.mapTemplate;
        written["hpText"] = object.hpText;
    }
    return written;
}

}  // namespace

// Writes the members as they stand, without checking limits; those are applied only when the text
// is read again.
std::string SavedRun::ToJson() const {
    Json run = Json::object();
    run["version"] = kFormatVersion;
    Json field = Json::array();
    for (const FieldObject& object : objects) {
        field.push_back(WriteObject(object));
    }
    run["objects"] = std::move(field);
    run["countOfBalls"] = countOfBalls;
    run["score"] = score;
    run["roundCounterer"] = roundCounterer;
    run["difficultLevel"] = difficultLevel;
    run["reviveUsed"] = reviveUsed;
    run["bestBeforeThisGame"] = bestBeforeThisGame;
    run["mapStep"] = mapStep;
    run["skill4IsActiveRound"] = skill4IsActiveRound;
    run["skillUsedRound"] = skillUsedRound;
    run["canSpawn"] = canSpawn;
    run["aimAngle"] = aimAngle;
    run["voices"] = {{"roundVoiceLastNumber", roundVoiceLastNumber},
                     {"roundVoiceLast2Number", roundVoiceLast2Number},
                     {"gameStartVoiceLastNumber", gameStartVoiceLastNumber},
                     {"gameOverVoiceLastNumber", gameOverVoiceLastNumber}};
    // Has to follow the assignment of "voices" above, which replaces the whole value and would
    // drop this member.
    if (roundVoicePending) {
        run["voices"]["roundVoicePending"] = true;
    }
    // The words are stored as integers, which keeps all 64 bits; a double holds only 53 bits
    // exactly.
    Json words = Json::array();
    for (std::uint64_t word : random) {
        words.push_back(word);
    }
    run["random"] = std::move(words);
    // Text written by the game itself is valid UTF-8; replace keeps a stray byte from throwing.
    return run.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// On failure error receives the reason and nullopt comes back; on success error is left untouched.
std::optional<SavedRun> SavedRun::FromJson(std::string_view text, std::string& error) {
    // The false argument turns parse exceptions off, so malformed text yields a discarded value,
    // tested next.
    const Json run = Json::parse(text, nullptr, false);
    if (run.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    try {
        // When a reader throws, the partly filled run is destroyed with Read's frame, so the
        // caller gets a whole run or none.
        return Read(run);
    } catch (const Unfit& unfit) {
        error = unfit.what();
    } catch (const Json::exception& fault) {
        // Catches what the JSON library itself throws during reading, so such a fault also ends as
        // a refused run.
        error = fault.what();
    }
    return std::nullopt;
}

}  // namespace skyvolley
