#include "app/GameContent.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace skyvolley {

namespace {

using nlohmann::json;

platform::Vector3 ReadPoint(const json& value) {
    if (!value.is_array() || value.size() != 2) {
        throw std::runtime_error("a point must be [x, y]");
    }
    return {value[0].get<float>(), value[1].get<float>(), 0.0f};
}

template <class T>
void ReadIfPresent(const json& object, const char* key, T& target) {
    if (object.contains(key)) {
        target = object.at(key).get<T>();
    }
}

GameContent::Field ReadField(const json& in) {
    GameContent::Field field;
    ReadIfPresent(in, "pixelsPerUnit", field.pixelsPerUnit);
    if (in.contains("viewCenter"))
        field.viewCenter = ReadPoint(in.at("viewCenter"));
    ReadIfPresent(in, "wallX", field.wallX);
    ReadIfPresent(in, "wallThickness", field.wallThickness);
    ReadIfPresent(in, "ceilingY", field.ceilingY);
    ReadIfPresent(in, "catcherY", field.catcherY);
    ReadIfPresent(in, "catcherHeight", field.catcherHeight);
    ReadIfPresent(in, "endLineY", field.endLineY);
    ReadIfPresent(in, "endLineHeight", field.endLineHeight);
    if (in.contains("pivot"))
        field.pivot = ReadPoint(in.at("pivot"));
    ReadIfPresent(in, "gravity", field.gravity);
    ReadIfPresent(in, "slotY", field.slotY);
    ReadIfPresent(in, "slotXs", field.slotXs);
    ReadIfPresent(in, "blockSize", field.blockSize);
    ReadIfPresent(in, "ballRadius", field.ballRadius);
    ReadIfPresent(in, "ballMass", field.ballMass);
    ReadIfPresent(in, "chestSize", field.chestSize);
    ReadIfPresent(in, "pickupRadius", field.pickupRadius);
    return field;
}

GameContent::Tuning ReadTuning(const json& in) {
    GameContent::Tuning tuning;
    ReadIfPresent(in, "reloadTime", tuning.reloadTime);
    ReadIfPresent(in, "phoneSpeed", tuning.phoneSpeed);
    ReadIfPresent(in, "maxVelocity", tuning.maxVelocity);
    ReadIfPresent(in, "startingBalls", tuning.startingBalls);
    ReadIfPresent(in, "tokenFrequency", tuning.tokenFrequency);
    ReadIfPresent(in, "powerUpFrequency", tuning.powerUpFrequency);
    ReadIfPresent(in, "obtacleFrequency", tuning.obtacleFrequency);
    return tuning;
}

GameContent::CannonEntry ReadCannon(const json& in) {
    GameContent::CannonEntry cannon;
    cannon.id = in.at("id").get<int>();
    ReadIfPresent(in, "name", cannon.name);
    ReadIfPresent(in, "damage", cannon.damage);
    ReadIfPresent(in, "priceGem1", cannon.priceGem1);
    ReadIfPresent(in, "priceGem2", cannon.priceGem2);
    ReadIfPresent(in, "priceGem3", cannon.priceGem3);
    ReadIfPresent(in, "priceGem4", cannon.priceGem4);
    ReadIfPresent(in, "bulletSpeed", cannon.bulletSpeed);
    ReadIfPresent(in, "ball", cannon.ball);
    ReadIfPresent(in, "fireEffect", cannon.fireEffect);
    ReadIfPresent(in, "fireSound", cannon.fireSound);
    return cannon;
}

GameContent::MapStepEntry ReadMapStep(const json& in) {
    GameContent::MapStepEntry step;
    step.scorePoint = in.at("scorePoint").get<int>();
    ReadIfPresent(in, "change", step.change);
    ReadIfPresent(in, "background", step.background);
    ReadIfPresent(in, "pixelsPerUnit", step.pixelsPerUnit);
    return step;
}

// The rules the rest of the game relies on, checked once here with a message that says what
// to fix in the file.
std::string Validate(const GameContent& content) {
    if (content.field.slotXs.empty())
        return "field.slotXs must list at least one slot";
    if (content.cannons.empty())
        return "cannons must hold at least one cannon";
    if (content.tuning.tokenFrequency < 1 || content.tuning.powerUpFrequency < 1 ||
        content.tuning.obtacleFrequency < 1) {
        return "tuning frequencies must be 1 or more";
    }
    if (content.maps.empty() || !content.maps.front().change ||
        content.maps.front().scorePoint != 0) {
        return "the first map step must change the map at score 0";
    }
    int previous = -1;
    for (const auto& step : content.maps) {
        if (step.scorePoint < previous)
            return "map steps must be in ascending score order";
        if (step.change && step.background.empty())
            return "a map change step needs a background";
        previous = step.scorePoint;
    }
    if (content.field.ballMass <= 0.0f || content.field.ballRadius <= 0.0f) {
        return "field.ballMass and field.ballRadius must be positive";
    }
    return {};
}

}  // namespace

std::filesystem::path GameContent::DefaultFile() {
    return std::filesystem::path(SKYVOLLEY_ASSETS_DIR) / "content" / "game.json";
}

std::optional<GameContent> GameContent::Load(const std::filesystem::path& file,
                                             std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot open game content " + file.string();
        return std::nullopt;
    }
    try {
        const json document = json::parse(in);
        GameContent content;
        if (document.contains("field"))
            content.field = ReadField(document.at("field"));
        if (document.contains("tuning"))
            content.tuning = ReadTuning(document.at("tuning"));
        for (const json& cannon : document.value("cannons", json::array())) {
            content.cannons.push_back(ReadCannon(cannon));
        }
        for (const json& step : document.value("maps", json::array())) {
            content.maps.push_back(ReadMapStep(step));
        }
        if (std::string problem = Validate(content); !problem.empty()) {
            error = file.string() + ": " + problem;
            return std::nullopt;
        }
        return content;
    } catch (const std::exception& failure) {
        error = file.string() + ": " + failure.what();
        return std::nullopt;
    }
}

}  // namespace skyvolley
