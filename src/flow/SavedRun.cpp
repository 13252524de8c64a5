/*
 * Turns a SavedRun into one JSON text and reads such a text back with its types and ranges
 * checked. Writing goes from ToJson through WriteObject into a TextWriter, which appends to a
 * single string and places the commas itself. Reading goes from FromJson through Read into small
 * readers that throw Unfit at the first misfit, so a caller gets either a whole run or an error
 * text. The two directions share KindName and kFormatVersion but spell their keys separately, so a
 * changed key or condition has to be changed on both sides.
 */
#include "flow/SavedRun.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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

// The one spelling of each kind, used for writing and, through KindOf, for reading. Changing a
// word here makes runs already stored with the old one unreadable.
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

// The reference points into `object`, so it is good only as long as the parsed document lives;
// FromJson keeps that document until Read has returned.
const Json& Member(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        throw Unfit(std::string("\"") + name + "\" is missing");
    }
    return *found;
}

// Both bounds are inclusive and have to lie within int, because the final cast relies on the range
// check alone. A number written with a fraction part, such as 3.0, is refused even though its
// value is whole.
int Integer(const Json& object, const char* name, std::int64_t low, std::int64_t high) {
    const Json& value = Member(object, name);
    if (!value.is_number_integer()) {
        throw Unfit(std::string("\"") + name + "\" is not a whole number");
    }
    // Unsigned values are capped before the cast to signed. Without the cap 18446744073709551615
    // would turn into -1; with it the number stays huge and fails the check against `high`.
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

int Integer(const Json& object, const char* name, std::int64_t low) {
    return Integer(object, name, low, std::numeric_limits<int>::max());
}

float Real(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (!value.is_number()) {
        throw Unfit(std::string("\"") + name + "\" is not a number");
    }
    // The finiteness check comes after the narrowing to float, so it judges the value that will
    // really be stored in the run.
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
    // Only absence is forgiven: a member that is there must still be a boolean, so "fresh": 1
    // raises Unfit, while an explicit false is accepted.
    return object.contains(name) && Flag(object, name);
}

SavedRun::Kind KindOf(const Json& object) {
    const Json& value = Member(object, "kind");
    // Matching goes through KindName rather than a second set of words. A new kind needs adding to
    // this list as well as to the switch there, or runs holding it are written but refused on
    // reading.
    for (SavedRun::Kind kind :
         {SavedRun::Kind::Block, SavedRun::Kind::Chest, SavedRun::Kind::Pickup}) {
        if (value.is_string() && value.get<std::string>() == KindName(kind)) {
            return kind;
        }
    }
    throw Unfit("an object of unknown kind");
}

// Which members are required depends on the kind and on `fresh`, so those two are read first.
// Chests and pickups need only a position, and their block fields keep the defaults; members that
// are not asked for are ignored.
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
        read.mapTemplate = Integer(object, "mapTemplate", 0);
        const Json& text = Member(object, "hpText");
        if (!text.is_string()) {
            throw Unfit("\"hpText\" is not text");
        }
        read.hpText = text.get<std::string>();
    }
    return read;
}

// The words are taken in order, and a zero among them is fine as long as one other word is not: 0,
// 0, 5, 0 passes.
platform::Random::State ReadRandom(const Json& run) {
    const Json& words = Member(run, "random");
    platform::Random::State state{};
    if (!words.is_array() || words.size() != state.size()) {
        throw Unfit("\"random\" is not four words");
    }
    bool allZero = true;
    for (std::size_t i = 0; i < state.size(); ++i) {
        if (!words[i].is_number_unsigned() && !(words[i].is_number_integer() && words[i] >= 0)) {
            throw Unfit("\"random\" holds something other than 64-bit words");
        }
        state[i] = words[i].get<std::uint64_t>();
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
    // Checked before any other member, so that a run of another shape is reported as such and not
    // as having some member missing or out of range.
    if (Integer(run, "version", 0) != kFormatVersion) {
        throw Unfit("made by another version of the game");
    }
    SavedRun read;
    const Json& objects = Member(run, "objects");
    if (!objects.is_array()) {
        throw Unfit("\"objects\" is not a list");
    }
    // The list order is kept, since it stands for the object pool's order.
    for (const Json& object : objects) {
        read.objects.push_back(ReadObject(object));
    }
    read.countOfBalls = Integer(run, "countOfBalls", 1, fixed::kBallCeiling);
    read.score = Integer(run, "score", 0);
    read.roundCounterer = Integer(run, "roundCounterer", 0);
    read.difficultLevel = Real(run, "difficultLevel");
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
    // Both ends of the cannon's turn are allowed.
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

// The stored text is written directly, byte for byte as a dump of the same JSON value would
// be: a run is stored at every round change, and building the value and escaping every key
// cost more than the write itself. Numbers use the library's own formatting.
class TextWriter {
  public:
    // Holds a reference and appends to it, so the string must outlive the writer.
    explicit TextWriter(std::string& out) : out_(out) {}

    // The comma, if one is due, belongs before the bracket; after it the new object or list starts
    // out with no members.
    void Open(char bracket) {
        Separate();
        out_ += bracket;
        first_ = true;
    }
    void Close(char bracket) {
        out_ += bracket;
        // What was just closed is itself a member of whatever surrounds it, so the next sibling
        // needs a comma, even after an empty list: [] is followed by ,"countOfBalls".
        first_ = false;
    }
    // Keys are the game's own ASCII names, which need no escaping.
    void Key(std::string_view key) {
        Separate();
        out_ += '"';
        out_ += key;
        out_ += "\":";
        // The value after a key must not get a comma. Setting this makes the next Separate skip it
        // and clear the flag again, so Key, Whole(1), Key gives "version":1,"objects": with the
        // comma only before the second key.
        first_ = true;
    }
    void Whole(std::int64_t value) {
        Separate();
        std::array<char, 24> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        out_.append(digits.data(), written.ptr);
    }
    // Apart from Whole because a random word uses all 64 bits: one above the signed maximum would
    // come out negative there, and ReadRandom would refuse it. The longest has 20 digits, which
    // fits the buffer.
    void Word(std::uint64_t value) {
        Separate();
        std::array<char, 24> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        out_.append(digits.data(), written.ptr);
    }
    void Real(float value) {
        Separate();
        // The library's to_chars takes finite values only. The null written instead is not a
        // number to the reader, so a run holding one is turned down when it is read.
        if (!std::isfinite(value)) {
            out_ += "null";
            return;
        }
        std::array<char, 64> digits{};
        const char* end =
            nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
        // to_chars adds no terminating zero; the length comes from the end pointer it returns.
        out_.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    }
    void Flag(bool value) {
        Separate();
        out_ += value ? "true" : "false";
    }
    void Text(const std::string& text) {
        Separate();
        const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
        });
        // Printable ASCII without quotes or backslashes reads the same escaped or not, so it is
        // copied as it is. Everything else takes the slower way through the library.
        if (plain) {
            out_ += '"';
            out_ += text;
            out_ += '"';
            return;
        }
        // Text written by the game itself is valid UTF-8; replace keeps a stray byte from throwing.
        out_ += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    }

  private:
    // A comma before every member or element but the first of its object or list.
    void Separate() {
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
    }

    std::string& out_;
    // True when the next thing written needs no comma: at the start, after an opening bracket and
    // after a key.
    bool first_ = true;
};

// Has to write what ReadObject requires for the same kind and `fresh`. A fresh block gets its
// mapTemplate but no HP, gem or text, as those are not drawn yet.
void WriteObject(TextWriter& out, const SavedRun::FieldObject& object) {
    out.Open('{');
    out.Key("kind");
    out.Text(std::string(KindName(object.kind)));
    out.Key("x");
    out.Real(object.x);
    out.Key("y");
    out.Real(object.y);
    if (object.fresh) {
        out.Key("fresh");
        out.Flag(true);
    }
    if (object.kind == SavedRun::Kind::Block && object.fresh) {
        out.Key("mapTemplate");
        out.Whole(object.mapTemplate);
    } else if (object.kind == SavedRun::Kind::Block) {
        out.Key("hp");
        out.Whole(object.hp);
        out.Key("gemType");
        out.Whole(object.gemType);
        out.Key("mapTemplate");
        out.Whole(object.mapTemplate);
        out.Key("hpText");
        out.Text(object.hpText);
    }
    out.Close('}');
}

}  // namespace

std::string SavedRun::ToJson() const {
    std::string text;
    // A guess at the final size to avoid regrowing: 20 objects reserve 64 + 1920 + 512 = 2496
    // bytes. A longer text still fits, at the cost of a reallocation.
    text.reserve(64 + 96 * objects.size() + 512);
    TextWriter out(text);
    out.Open('{');
    out.Key("version");
    out.Whole(kFormatVersion);
    out.Key("objects");
    out.Open('[');
    for (const FieldObject& object : objects) {
        WriteObject(out, object);
    }
    out.Close(']');
    const std::pair<const char*, int> counters[] = {
        {"countOfBalls", countOfBalls}, {"score", score}, {"roundCounterer", roundCounterer}};
    for (const auto& [key, value] : counters) {
        out.Key(key);
        out.Whole(value);
    }
    out.Key("difficultLevel");
    out.Real(difficultLevel);
    out.Key("reviveUsed");
    out.Flag(reviveUsed);
    out.Key("bestBeforeThisGame");
    out.Whole(bestBeforeThisGame);
    out.Key("mapStep");
    out.Whole(mapStep);
    out.Key("skill4IsActiveRound");
    out.Whole(skill4IsActiveRound);
    out.Key("skillUsedRound");
    out.Flag(skillUsedRound);
    out.Key("canSpawn");
    out.Flag(canSpawn);
    out.Key("aimAngle");
    out.Real(aimAngle);
    out.Key("voices");
    out.Open('{');
    const std::pair<const char*, int> voices[] = {
        {"roundVoiceLastNumber", roundVoiceLastNumber},
        {"roundVoiceLast2Number", roundVoiceLast2Number},
        {"gameStartVoiceLastNumber", gameStartVoiceLastNumber},
        {"gameOverVoiceLastNumber", gameOverVoiceLastNumber}};
    for (const auto& [key, value] : voices) {
        out.Key(key);
        out.Whole(value);
    }
    // Left out when false, which OptionalFlag reads back as false.
    if (roundVoicePending) {
        out.Key("roundVoicePending");
        out.Flag(true);
    }
    out.Close('}');
    out.Key("random");
    out.Open('[');
    // The order of the words is part of the state, and ReadRandom puts them back by position.
    for (std::uint64_t word : random) {
        out.Word(word);
    }
    out.Close(']');
    out.Close('}');
    return text;
}

// `error` is written only on failure and keeps its earlier content when a run comes back.
std::optional<SavedRun> SavedRun::FromJson(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, which
    // is why it is tested before Read.
    const Json run = Json::parse(text, nullptr, false);
    if (run.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    try {
        return Read(run);
    } catch (const Unfit& unfit) {
        error = unfit.what();
    } catch (const Json::exception& fault) {
        error = fault.what();
    }
    return std::nullopt;
}

}  // namespace skyvolley
