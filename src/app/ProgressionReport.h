#pragma once

#include "app/StateReport.h"

namespace skyvolley {

class GameScene;

// The runner's view of the economy and the controls, in a fixed key order.

// The open modal dialog: {"open":true,"title","body","buttons":[...]}, or {"open":false}.
ReplyJson DescribeDialog(GameScene& game);
// Every cannon of the catalogue with its numbers and name, and the four skill prices.
ReplyJson DescribeCatalogue(GameScene& game);
// Every control `tap` can press: its name, its argument, whether it is visible and whether it
// is interactable, in the interface's hierarchy order.
ReplyJson DescribeControls(GameScene& game);
// The state's economy members: the shop slots, the ready-to-buy badge, the skill tags and
// buttons, the pending skill video, the light and the camera's offset.
void DescribeProgression(GameScene& game, ReplyJson& state);

}  // namespace skyvolley
