#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/Component.h"

namespace skyvolley {

// Checks at start that the analytics client can run; the check completes off the main thread.
class FirebaseController : public platform::Component {
  public:
    // What the dependency check ends with; Available is 0, every other value a kind of
    // unavailability.
    enum class DependencyStatus { Available = 0, UnavailableNoStore = 1, UnavailableDatabase = 2 };
    static std::string StatusName(DependencyStatus status);

    ~FirebaseController() override;
    void Start() override;
    void OnDestroy() override;
    bool appReady() const { return appReady_.load(); }
    // True once the check has completed, whatever it found.
    bool checkDone() const { return checkDone_.load(); }
    // Waits for the check to complete (tests, and the end of the component).
    void WaitForCheck();

  private:
    void ReleaseClock();

    std::atomic<bool> appReady_{false};
    std::atomic<bool> checkDone_{false};
    std::thread check_;
    const platform::Time* clock_ = nullptr;  // the clock this component gave the analytics
};

}  // namespace skyvolley
