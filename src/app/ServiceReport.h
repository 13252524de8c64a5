#pragma once

#include "app/StateReport.h"

namespace skyvolley {

class GameScene;

// The runner's `ad` reply: the ad that covers the game (its format, unit, time left and
// whether it can be closed) and the ad slots' loaded states.
ReplyJson DescribeAds(GameScene& game);

// The runner's `service` reply: the game service's sign-in, leaderboard and unlocked
// achievements, the scheduled reminders, the review prompts, the connectivity (checked now)
// and the service screen that shows, if any. Dates are UTC.
ReplyJson DescribeServices(GameScene& game);

}  // namespace skyvolley
