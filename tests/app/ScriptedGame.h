#pragma once

// A game process driven line by line through the headless runner's commands, as a script
// plays it, and what two launches of one game may rightly differ in.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameProcess.h"

namespace test_support {

// The game without a window on the saved data in `data`, its random source seeded.
inline std::vector<std::string> HeadlessArguments(const std::filesystem::path& data,
                                                  std::uint64_t seed) {
    return {"--headless", "--seed", std::to_string(seed), "--data-dir", data.string()};
}

// The script's shots: spread over the whole turn of the cannon, never twice the same in a row.
inline std::string ShotCommand(int shot) {
    return "shoot " + std::to_string((shot * 37) % 100 + 130);
}

inline std::string Ask(GameProcess& game, const std::string& line) {
    game.Send(line + "\n");
    const std::optional<std::string> reply = game.ReadLine();
    EXPECT_TRUE(reply.has_value()) << "no reply to '" << line << "'";
    return reply.value_or("{}");
}

inline bool Ok(const std::string& reply) {
    return nlohmann::ordered_json::parse(reply).value("ok", false);
}

// A state reply without what two launches of one game may rightly differ in: the clock, which
// counts from each process's start, and the labels that show the player record as it stood
// when the start screen was last left (the best score, and the count of cannons ready to
// buy): a continued game left it later, with the coins and gems of the rounds before.
inline nlohmann::ordered_json Comparable(const std::string& reply) {
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(reply);
    parsed.erase("gameTime");
    parsed.erase("shop");  // the cannon shop's marks: the record then, too
    parsed.erase("readyForBuyBadge");
    if (parsed.contains("ui")) {
        parsed["ui"].erase("bestScoreText");
        parsed["ui"].erase("readyForBuyCountText");
        parsed["ui"].erase("readyForBuyCountImage");
    }
    return parsed;
}

}  // namespace test_support
