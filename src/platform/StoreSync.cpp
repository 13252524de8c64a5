#include "platform/StoreSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

void StoreWritten() {
#ifdef __EMSCRIPTEN__
    // The page coalesces calls that come while a copy is under way into one more copy.
    EM_ASM({
        if (Module.skyvolleyStoreWritten)
            Module.skyvolleyStoreWritten();
    });
#endif
}

}  // namespace platform
