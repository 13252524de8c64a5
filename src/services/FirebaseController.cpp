#include "services/FirebaseController.h"

#include <filesystem>
#include <utility>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/StdBridge.h"
#include "services/Analytics.h"
#include "services/AnalyticsStore.h"

namespace skyvolley {
namespace {

// The check runs beside the game, which may be writing its record just then; it can wait.
constexpr int kSetupWaitMs = 2000;

}  // namespace

std::string FirebaseController::StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableNoStore:
            return "UnavailableNoStore";
        case DependencyStatus::UnavailableDatabase:
            return "UnavailableDatabase";
    }
    return "Unknown";
}

FirebaseController::~FirebaseController() {
    WaitForCheck();
    ReleaseClock();
}

void FirebaseController::Start() {
    // Events are stamped with this scene's game time from the first frame on.
    clock_ = &time();
    Analytics::SetClock(clock_);

    // The path is taken here, on the main thread; the thread only gets its own connection.
    std::filesystem::path file;
    if (platform::Prefs::IsOpen() && platform::Prefs::Current().IsPersistent()) {
        file = platform::Prefs::Current().File();
    }
    auto check = [this, file = std::move(file)] {
        DependencyStatus status = DependencyStatus::Available;
        std::string detail;
        if (file.empty()) {
            status = DependencyStatus::UnavailableNoStore;
            detail = "the preference store has no file";
        } else if (!AnalyticsStore::Open(file, detail, kSetupWaitMs)) {
            status = DependencyStatus::UnavailableDatabase;
        }
        if (status == DependencyStatus::Available) {
            appReady_.store(true);
        } else {
            platform::Log::Line("Could not resolve all analytics dependencies: " +
                                StatusName(status) + " (" + detail + ")");
        }
        checkDone_.store(true);
    };
    if (platform::kThreadsAvailable) {
        check_ = std::thread(std::move(check));
    } else {
        check();
    }
}

void FirebaseController::OnDestroy() {
    WaitForCheck();
    ReleaseClock();
}

void FirebaseController::WaitForCheck() {
    if (check_.joinable()) {
        check_.join();
    }
}

void FirebaseController::ReleaseClock() {
    if (clock_ != nullptr && Analytics::Clock() == clock_) {
        Analytics::SetClock(nullptr);
    }
    clock_ = nullptr;
}

}  // namespace skyvolley
