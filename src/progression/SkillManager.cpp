#include "progression/SkillManager.h"

namespace skyvolley {

void SkillManager::ArrangeSkillButtonPriceUIStatus() {
    // The price and video tags of the four skill buttons come with the skills themselves; the
    // panel has nothing to refresh until then.
}

}  // namespace skyvolley
