#pragma once

#include "platform/Component.h"

namespace skyvolley {

// The four in-game skills, one per round.
class SkillManager : public platform::Component {
  public:
    static inline int Skill4IsActiveRound = 0;

    int skillManagerRequestRewardSkill = 0;

    void ArrangeSkillButtonPriceUIStatus();
};

}  // namespace skyvolley
