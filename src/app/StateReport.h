#pragma once

#include <nlohmann/json.hpp>

namespace skyvolley {

class GameScene;

// The runner's replies: members keep the order they were written in, so the same game always
// prints the same bytes.
using ReplyJson = nlohmann::ordered_json;

// A number as the runner prints it: rounded to 3 decimals, with -0 printed as 0, so float noise
// below a thousandth never shows and equal states print equal text.
double ReportNumber(double value);

// Everything a script may want to know about the running game, in a fixed key order: the time
// scale, the pivot's angle, the game controller's and aiming component's flags and counters,
// the round cycle, the score, the spawner, the map and skill counters, every object on the
// play field and every interface element the components use. Members whose component is
// missing from the scene are left out.
ReplyJson DescribeState(GameScene& game);
// Whether the game's changes reach the save file: "saving", and "savingReason" when they do not.
void DescribeSaving(ReplyJson& reply);

// The parts of DescribeState, for callers that need one of them.
ReplyJson DescribeFieldObjects(GameScene& game);
ReplyJson DescribeInterface(GameScene& game);

}  // namespace skyvolley
