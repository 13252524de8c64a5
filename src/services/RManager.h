#pragma once

#include <memory>
#include <optional>

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/Routine.h"
#include "platform/services/ReviewFlow.h"

namespace skyvolley {

// Asks the store's in-app review flow for its rating prompt, once, when it starts. The game
// creates a new object carrying it for every prompt it wants (the tenth launch, the first
// confirmed cannon choice).
// What the scene wires into RManager (the prompt's template sets it); checked like the others.
struct RManagerReferences : platform::References {
    // The review flow the clients come from.
    platform::Reference<platform::ReviewFlow> reviewFlow{this, "reviewFlow"};
};

class RManager : public platform::Component, public RManagerReferences {
  public:
    void Start() override;

    bool flowEnded() const { return flowEnded_; }

  private:
    platform::Routine RequestRewiews();

    std::unique_ptr<platform::ReviewManager> _reviewManager;
    std::optional<platform::ReviewInfo> _playReviewInfo;
    bool flowEnded_ = false;
};

}  // namespace skyvolley
