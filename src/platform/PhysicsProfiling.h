#pragma once

namespace platform {

// Box2D times every step, island and contact pass with the wall clock for a profile the game
// never reads; on a virtual machine each clock read is dear, and together they came to a fifth
// of a headless frame. The library's timer is defined in this component instead, as one that
// never runs, and the dynamic linker binds Box2D's own calls to it (a step's profile then reads
// zero throughout). Calling this from the physics world keeps the component in every program
// that steps a world; it does nothing else.
void KeepPhysicsTimersSilent();

}  // namespace platform
