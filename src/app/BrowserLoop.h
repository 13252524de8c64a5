#pragma once

#include "app/GameContent.h"
#include "app/GameScene.h"
#include "app/WindowShell.h"

namespace skyvolley {

// The windowed game in a web page. The browser owns the frame loop, so the shell's per-frame
// step runs once per animation frame (emscripten_set_main_loop) rather than in a loop of ours,
// and everything the game holds outlives main(), which never returns.
//
// The page's test hook can hold the animation frames and advance the game by whole frames of
// 1/60 s instead, so that a browser test runs the same frames as the headless runner; it also
// reads the player's coin balance and high score, and where a control sits.
//
// Returns only when the game cannot start (the window or its drawing could not open), with the
// exit code; otherwise the game runs until the page closes.
int RunInBrowser(GameContent content, const SceneSwitches& switches,
                 const WindowShell::Options& options);

}  // namespace skyvolley
