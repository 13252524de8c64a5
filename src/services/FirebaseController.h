#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/Component.h"

namespace skyvolley {

// Checks at start that the analytics client can run; the check completes off the main thread.
class FirebaseController : public platform::Component {
public:
    ~FirebaseController() override;
    void Start() override;
    void OnDestroy() override;
    bool appReady() const { return appReady_.load(); }

private:
    std::atomic<bool> appReady_{false};
    std::thread check_;
};

}  // namespace skyvolley
