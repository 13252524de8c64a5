#include "platform/PhysicsProfiling.h"

#include <box2d/b2_timer.h>

// These replace the members Debian's libbox2d defines (its build always profiles). The class is
// Box2D's own declaration, so a change of its layout or of these signatures fails to compile.
// The web build links Box2D statically, and its archive brings Box2D's own timer along: there
// the timer stays Box2D's.
#ifndef __EMSCRIPTEN__
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
#endif

namespace platform {

void KeepPhysicsTimersSilent() {}

}  // namespace platform
