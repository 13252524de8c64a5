/*
 * Loads the game's content from a JSON file, checks it, and works out ball speeds from it. Load
 * parses the file, Parse hands each part to a reader through a Section, and Validate then checks
 * the values. A Section notes the keys that were read, so each reader ends with Finish to catch
 * the unknown ones. Readers report trouble by throwing and the validators by returning a text;
 * Load turns both into one error that names the file.
 */
#include "app/GameContent.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/Time.h"

namespace skyvolley {

namespace {

using nlohmann::json;

// One object of the content file. Every key it holds must be read: a key nobody reads is a
// misspelling or a leftover (a "ballRadus" would otherwise silently leave the default in
// play), so Finish() names it. Keys that start with "_" are comments.
class Section {
  public:
    // Keeps a reference to the JSON object, so the parsed document must outlive the Section. The
    // path serves only for messages and is empty for the document itself.
    Section(const json& object, std::string path) : object_(object), path_(std::move(path)) {
        if (!object_.is_object()) {
            throw std::runtime_error(Where() + "must be an object");
        }
    }

    // An absent key leaves target untouched, so the default set in the content types stays in
    // force.
    template <class T>
    void Read(const char* key, T& target) {
        if (const json* value = Take(key)) {
            target = Convert<T>(*value, key);
        }
    }

    // Sets z to 0, since the file gives only x and y. As with Read, an absent key keeps the
    // default.
    void ReadPoint(const char* key, platform::Vector3& target) {
        if (const json* value = Take(key)) {
            if (!value->is_array() || value->size() != 2) {
                throw std::runtime_error(Where(key) + "a point must be [x, y]");
            }
            target = {(*value)[0].get<float>(), (*value)[1].get<float>(), 0.0f};
        }
    }

    // For keys that have no sensible default: their absence stops the loading.
    template <class T>
    T Require(const char* key) {
        const json* value = Take(key);
        if (value == nullptr) {
            throw std::runtime_error(Where(key) + "is missing");
        }
        return Convert<T>(*value, key);
    }

    // The value under key for a reader of its own; nullptr when absent.
    const json* Take(const char* key) {
        const auto found = object_.find(key);
        if (found == object_.end()) {
            return nullptr;
        }
        // Every way of reading a key passes through here, so this one line is enough for Finish to
        // know it. Looking in object_ directly would get the key reported as unknown.
        read_.insert(key);
        return &*found;
    }

    // Gives "rules.difficulty" for the key "difficulty" in the section "rules", and the bare key
    // at the top level.
    std::string Path(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }

    // Must follow the last read, or keys still waiting to be read would be reported as unknown. It
    // throws at the first one it finds.
    void Finish() const {
        for (const auto& [key, value] : object_.items()) {
            if (!key.starts_with('_') && !read_.contains(key)) {
                throw std::runtime_error("unknown key \"" + Path(key) + "\"");
            }
        }
    }

  private:
    // The library's message names neither the key nor the section; the reader of the file
    // needs both.
    template <class T>
    T Convert(const json& value, const char* key) const {
        try {
            return value.get<T>();
        } catch (const json::exception& wrongType) {
            throw std::runtime_error(Where(key) + wrongType.what());
        }
    }

    std::string Where(const char* key = nullptr) const {
        const std::string where = key != nullptr ? Path(key) : path_;
        return where.empty() ? std::string() : where + ": ";
    }

    const json& object_;
    std::string path_;
    std::set<std::string, std::less<>> read_;
};

// No key is required here, so a file may list just the values it changes. Only types and shapes
// are checked; the limits on the slots, mass and radius come later, in Validate.
GameContent::Field ReadField(Section in) {
    GameContent::Field field;
    in.Read("pixelsPerUnit", field.pixelsPerUnit);
    in.ReadPoint("viewCenter", field.viewCenter);
    in.Read("wallX", field.wallX);
    in.Read("wallThickness", field.wallThickness);
    in.Read("ceilingY", field.ceilingY);
    in.Read("catcherY", field.catcherY);
    in.Read("catcherHeight", field.catcherHeight);
    in.Read("endLineY", field.endLineY);
    in.Read("endLineHeight", field.endLineHeight);
    in.ReadPoint("pivot", field.pivot);
    in.Read("gravity", field.gravity);
    in.Read("slotY", field.slotY);
    in.Read("slotXs", field.slotXs);
    in.Read("blockSize", field.blockSize);
    in.Read("ballRadius", field.ballRadius);
    in.Read("ballMass", field.ballMass);
    in.Read("chestSize", field.chestSize);
    in.Read("pickupRadius", field.pickupRadius);
    in.Read("bounciness", field.bounciness);
    in.Read("friction", field.friction);
    in.Read("ballDrag", field.ballDrag);
    in.Finish();
    return field;
}

// The index goes into the path, so a step without its level is reported as
// "rules.difficulty[0].level: is missing". All three keys are required in each step.
std::vector<GameRules::DifficultyStep> ReadDifficulty(const json& steps, const std::string& path) {
    if (!steps.is_array()) {
        throw std::runtime_error(path + ": must be a list");
    }
    std::vector<GameRules::DifficultyStep> table;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Section in(steps[i], path + "[" + std::to_string(i) + "]");
        GameRules::DifficultyStep step;
        step.fromPlays = in.Require<int>("fromPlays");
        step.toPlays = in.Require<int>("toPlays");
        step.level = in.Require<float>("level");
        in.Finish();
        table.push_back(step);
    }
    return table;
}

GameRules ReadRules(Section in) {
    GameRules rules;
    in.Read("reloadTime", rules.reloadTime);
    in.Read("phoneSpeed", rules.phoneSpeed);
    in.Read("maxVelocity", rules.maxVelocity);
    in.Read("startingBalls", rules.startingBalls);
    in.Read("tokenFrequency", rules.tokenFrequency);
    in.Read("powerUpFrequency", rules.powerUpFrequency);
    in.Read("obtacleFrequency", rules.obtacleFrequency);
    // Uses Take because a list of objects needs a reader of its own. A list in the file replaces
    // the default table as a whole, even when it is empty; the steps are not merged.
    if (const json* steps = in.Take("difficulty")) {
        rules.difficulty = ReadDifficulty(*steps, in.Path("difficulty"));
    }
    in.Read("otherDifficulty", rules.otherDifficulty);
    in.Read("gemOdds", rules.gemOdds.weights);
    in.Read("skillPrices", rules.skillPrices);
    in.Finish();
    return rules;
}

// Only the id is required, as it tells the cannons apart in ValidateCannons and its messages.
// Other absent keys keep the defaults of CannonEntry.
GameContent::CannonEntry ReadCannon(Section in) {
    GameContent::CannonEntry cannon;
    cannon.id = in.Require<int>("id");
    in.Read("name", cannon.name);
    in.Read("damage", cannon.damage);
    in.Read("priceGem1", cannon.priceGem1);
    in.Read("priceGem2", cannon.priceGem2);
    in.Read("priceGem3", cannon.priceGem3);
    in.Read("priceGem4", cannon.priceGem4);
    in.Read("bulletSpeed", cannon.bulletSpeed);
    in.Read("ball", cannon.ball);
    in.Read("fireEffect", cannon.fireEffect);
    in.Read("fireSound", cannon.fireSound);
    in.Finish();
    return cannon;
}

// What a cannon entry must hold for buying and firing to work: a price that gives gems back or
// a ball that never leaves the barrel would break the economy or the round.
std::string ValidateCannons(const std::vector<GameContent::CannonEntry>& cannons) {
    for (std::size_t i = 0; i < cannons.size(); ++i) {
        const GameContent::CannonEntry& cannon = cannons[i];
        const std::string which = "cannon " + std::to_string(cannon.id);
        // Compares with earlier entries only, so each pair is looked at once and the first of two
        // equal ids passes.
        for (std::size_t j = 0; j < i; ++j) {
            if (cannons[j].id == cannon.id) {
                return which + " is listed twice";
            }
        }
        if (cannon.priceGem1 < 0 || cannon.priceGem2 < 0 || cannon.priceGem3 < 0 ||
            cannon.priceGem4 < 0) {
            return which + ": prices must be 0 or more";
        }
        // The negated comparison also refuses a bulletSpeed that is not a number, which "<= 0"
        // would let through.
        if (cannon.damage < 1 || !(cannon.bulletSpeed > 0.0f)) {
            return which + ": damage must be 1 or more and bulletSpeed positive";
        }
    }
    return {};
}

GameContent::MapStepEntry ReadMapStep(Section in) {
    GameContent::MapStepEntry step;
    step.scorePoint = in.Require<int>("scorePoint");
    in.Read("change", step.change);
    in.Read("background", step.background);
    in.Read("pixelsPerUnit", step.pixelsPerUnit);
    in.Finish();
    return step;
}

// Calls read with a Section for each element and keeps the order of the file, which the map checks
// depend on. An absent key gives an empty list; Validate later refuses that for both cannons and
// maps.
template <class Entry, class Reader>
std::vector<Entry> ReadList(Section& document, const char* key, Reader read) {
    std::vector<Entry> entries;
    const json* list = document.Take(key);
    if (list == nullptr) {
        return entries;
    }
    if (!list->is_array()) {
        throw std::runtime_error(std::string(key) + ": must be a list");
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        entries.push_back(
            read(Section((*list)[i], std::string(key) + "[" + std::to_string(i) + "]")));
    }
    return entries;
}

std::string ValidateRules(const GameRules& rules) {
    if (rules.tokenFrequency < 1 || rules.powerUpFrequency < 1 || rules.obtacleFrequency < 1) {
        return "rules: the frequencies must be 1 or more";
    }
    for (const int odds : rules.gemOdds.weights) {
        if (odds < 0) {
            return "rules.gemOdds: odds cannot be negative";
        }
    }
    for (const int price : rules.skillPrices) {
        if (price < 0) {
            return "rules.skillPrices: a price cannot be negative";
        }
    }
    // Negative odds have been refused by now, so a total above 0 means that at least one kind can
    // be drawn. Odds that are all 0 fail here.
    if (rules.gemOdds.Total() <= 0) {
        return "rules.gemOdds: at least one gem kind needs odds above 0";
    }
    // Looks at each step by itself. fromPlays may equal toPlays, and the steps are not compared
    // with one another.
    for (const GameRules::DifficultyStep& step : rules.difficulty) {
        if (step.fromPlays > step.toPlays) {
            return "rules.difficulty: a step's fromPlays must not be above its toPlays";
        }
    }
    return {};
}

// The rules the rest of the game relies on, checked once here with a message that says what
// to fix in the file.
std::string Validate(const GameContent& content) {
    // Returns the first problem found, or an empty text when the content can be used. The order
    // matters in places: maps must be known to hold a step before front() is called.
    if (content.field.slotXs.empty())
        return "field.slotXs must list at least one slot";
    if (content.cannons.empty())
        return "cannons must hold at least one cannon";
    if (std::string problem = ValidateCannons(content.cannons); !problem.empty()) {
        return problem;
    }
    if (std::string problem = ValidateRules(content.rules); !problem.empty()) {
        return problem;
    }
    if (content.maps.empty() || !content.maps.front().change ||
        content.maps.front().scorePoint != 0) {
        return "the first map step must change the map at score 0";
    }
    // Starts below 0, the score the first step is known to have. Equal scores pass, so 0, 10, 10
    // is accepted while 0, 10, 5 is not.
    int previous = -1;
    for (const auto& step : content.maps) {
        if (step.scorePoint < previous)
            return "map steps must be in ascending score order";
        // A step that does not change the map may leave its background out.
        if (step.change && step.background.empty())
            return "a map change step needs a background";
        previous = step.scorePoint;
    }
    // LaunchSpeed divides by the mass, so a mass of 0 must not get past this point.
    if (content.field.ballMass <= 0.0f || content.field.ballRadius <= 0.0f) {
        return "field.ballMass and field.ballRadius must be positive";
    }
    return {};
}

// The root Section has an empty path, so messages start at the key itself. Without "field" or
// "rules" the defaults stay; Finish comes after all four parts have been taken.
GameContent Parse(const json& document) {
    Section in(document, "");
    GameContent content;
    if (const json* field = in.Take("field")) {
        content.field = ReadField(Section(*field, "field"));
    }
    if (const json* rules = in.Take("rules")) {
        content.rules = ReadRules(Section(*rules, "rules"));
    }
    content.cannons = ReadList<GameContent::CannonEntry>(in, "cannons", ReadCannon);
    content.maps = ReadList<GameContent::MapStepEntry>(in, "maps", ReadMapStep);
    in.Finish();
    return content;
}

}  // namespace

// Treats bulletSpeed as a force that acts on the ball for one fixed physics step: force times time
// over mass. With a step of 0.02 s, a bulletSpeed of 500 and a mass of 0.5 would give a speed of
// 20.
float GameContent::LaunchSpeed(const CannonEntry& cannon) const {
    return cannon.bulletSpeed * platform::Time::kFixedDeltaTime / field.ballMass;
}

// The cap never lies below the launch speed, so it cannot slow a ball that has just been fired.
// With a maxVelocity of 15, a launch at 20 gives a cap of 20, and one at 10 gives 15.
float GameContent::BallSpeedCap(const CannonEntry& cannon) const {
    return std::max(rules.maxVelocity, LaunchSpeed(cannon));
}

std::filesystem::path GameContent::ContentFile(const std::filesystem::path& assets) {
    return assets / "content" / "game.json";
}

// On failure returns nullopt and sets error; on success error is left as it was, so callers should
// go by the returned value.
std::optional<GameContent> GameContent::Load(const std::filesystem::path& assets,
                                             std::string& error) {
    const std::filesystem::path file = ContentFile(assets);
    std::ifstream in(file);
    if (!in) {
        error = "cannot open game content " + file.string();
        return std::nullopt;
    }
    try {
        GameContent content = Parse(json::parse(in));
        // Set after Parse, which builds a new GameContent and does not know the folder.
        content.assets = assets;
        if (std::string problem = Validate(content); !problem.empty()) {
            error = file.string() + ": " + problem;
            return std::nullopt;
        }
        return content;
    } catch (const std::exception& failure) {
        // Catches the JSON library's syntax errors as well as what the Sections throw, so a broken
        // file ends in a message rather than an exception in the caller.
        error = file.string() + ": " + failure.what();
        return std::nullopt;
    }
}

}  // namespace skyvolley
