#include "flow/UserModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace skyvolley {
namespace {

constexpr double kLargestExactFloatInteger = 16777216.0;  // 2^24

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

// A whole number that fits 32 bits, written as an integer or, by some other writer, with a
// fraction part of zero ("1000.0").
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
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Beyond 2^24 a float no longer holds every whole number, so only exact ones are taken.
        if (std::isfinite(number) && std::trunc(number) == number &&
            std::fabs(number) <= kLargestExactFloatInteger) {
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
    return value.is_number_float() ? "written with a fraction part" : std::string{};
}

// The two volumes: any number is taken, clamped to 0 to 1.
std::string ReadValue(const platform::Json& value, float& field) {
    if (!value.is_number()) {
        return "not a number";
    }
    const float number = value.get<float>();
    field = std::clamp(number, 0.0f, 1.0f);
    return field == number ? std::string{} : "out of 0 to 1, clamped";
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
    bool rewritten = false;
    for (const platform::Json& entry : value) {
        const std::optional<int> id = AsInt32(entry);
        // A cannon is owned once: a repeated id goes with the entries that are no ids at all.
        const bool fresh = id && std::find(ids.begin(), ids.end(), *id) == ids.end();
        if (fresh) {
            ids.push_back(*id);
        }
        rewritten = rewritten || !fresh || entry.is_number_float();
    }
    field = std::move(ids);
    return rewritten ? "entries that are not distinct 32-bit integers were dropped or rewritten"
                     : std::string{};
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
