#include "flow/UserModel.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace skyvolley {
namespace {

// The one list of stored members, in stored order, shared by writing and reading.
template <typename Model, typename Visit>
void ForEachMember(Model& model, Visit&& visit) {
    visit("Coin", model.Coin);
    visit("Gem1", model.Gem1);
    visit("Gem2", model.Gem2);
    visit("Gem3", model.Gem3);
    visit("Gem4", model.Gem4);
    visit("ActiveCannon", model.ActiveCannon);
    visit("HaveCannons", model.HaveCannons);
    visit("SoundMusic", model.SoundMusic);
    visit("SoundEffect", model.SoundEffect);
    visit("EffectsOpen", model.EffectsOpen);
    visit("AutoSpeedButtonClick", model.AutoSpeedButtonClick);
    visit("Background3d", model.Background3d);
}

std::optional<int> AsInt32(const platform::Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(number);
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    }
    return std::nullopt;
}

// Each returns an empty text when `value` was read into `field`, else what was wrong with it.
std::string ReadValue(const platform::Json& value, int& field) {
    const std::optional<int> number = AsInt32(value);
    if (!number) {
        return "not a 32-bit integer";
    }
    field = *number;
    return {};
}

std::string ReadValue(const platform::Json& value, float& field) {
    if (!value.is_number()) {
        return "not a number";
    }
    field = value.get<float>();
    return {};
}

std::string ReadValue(const platform::Json& value, bool& field) {
    if (!value.is_boolean()) {
        return "not true or false";
    }
    field = value.get<bool>();
    return {};
}

std::string ReadValue(const platform::Json& value, std::vector<int>& field) {
    if (!value.is_array()) {
        return "not an array";
    }
    std::vector<int> ids;
    ids.reserve(value.size());
    bool droppedAny = false;
    for (const platform::Json& entry : value) {
        if (const std::optional<int> id = AsInt32(entry)) {
            ids.push_back(*id);
        } else {
            droppedAny = true;
        }
    }
    field = std::move(ids);
    return droppedAny ? "entries that are not 32-bit integers were dropped" : std::string{};
}

}  // namespace

void to_json(platform::Json& json, const UserModel& model) {
    json = platform::Json::object();
    ForEachMember(model, [&json](const char* name, const auto& field) { json[name] = field; });
}

void from_json(const platform::Json& json, UserModel& model) {
    if (!json.is_object()) {
        throw platform::Json::type_error::create(302, "a UserModel must be a JSON object", &json);
    }
    std::vector<std::string> problems;
    UserModel read;
    ReadUserModelMembers(json, read, problems);
    if (!problems.empty()) {
        std::string message = "UserModel: " + problems.front();
        for (std::size_t i = 1; i < problems.size(); ++i) {
            message += "; " + problems[i];
        }
        throw platform::Json::type_error::create(302, message, &json);
    }
    model = std::move(read);
}

void ReadUserModelMembers(const platform::Json& json, UserModel& model,
                          std::vector<std::string>& problems) {
    ForEachMember(model, [&json, &problems](const char* name, auto& field) {
        const auto member = json.find(name);
        if (member == json.end()) {
            problems.push_back(std::string(name) + " missing");
            return;
        }
        std::string problem = ReadValue(*member, field);
        if (!problem.empty()) {
            problems.push_back(std::string(name) + " " + problem);
        }
    });
}

}  // namespace skyvolley
