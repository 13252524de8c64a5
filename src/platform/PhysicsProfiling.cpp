#include "platform/PhysicsProfiling.h"

#include <box2d/b2_timer.h>

// These replace the members Debian's libbox2d defines (its build always profiles). The class is
// Box2D's own declaration, so a change of its layout or of these signatures fails to compile.
#if defined(__linux__) || defined(__APPLE__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
#else
// Box2D's timer has no members on other systems, the web build's among them.
b2Timer::b2Timer() {}
#endif

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}

namespace platform {

void KeepPhysicsTimersSilent() {}

}  // namespace platform
