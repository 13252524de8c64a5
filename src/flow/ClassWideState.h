#pragma once

namespace skyvolley {

// The game's class-wide fields (the shared flags of GameManager, the advertising component's
// one-time state, the skill-4 rounds, the current map, the analytics log and its clock) outlast
// a scene. This puts every one back to its program-start value, so that a new scene in the same
// process plays like a fresh launch: the headless runner calls it before each run, and every
// test fixture that builds components calls it too. A new class-wide field is reset here.
void ResetClassWideState();

}  // namespace skyvolley
