#include "app/WindowShell.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Log.h"

namespace skyvolley {

namespace {

// Used when SDL cannot say how large the display is.
constexpr int kFallbackWidth = 540;
constexpr int kFallbackHeight = 960;
// Leaves room for the desktop's own bars and the window frame.
constexpr double kShareOfUsableDisplay = 0.85;
constexpr int kMinimumHeight = 480;

constexpr int kFallbackRefreshRate = 60;

constexpr SDL_Color kBackground{14, 17, 28, 255};

}  // namespace

WindowShell::~WindowShell() {
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

// With no display SDL falls back to drivers that draw nowhere; the game would then run in a
// window nobody can see. Whoever picked such a driver on purpose (SDL_VIDEODRIVER) gets it.
bool WindowShell::DriverShowsWindows(std::string& error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        error = "SDL has no video driver";
        return false;
    }
    const std::string_view name(driver);
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool chosenOnPurpose = chosen != nullptr && *chosen != '\0';
    if ((name == "offscreen" || name == "dummy") && !chosenOnPurpose) {
        error = "no display to open a window on (SDL fell back to its '" + std::string(name) +
                "' video driver); set DISPLAY or WAYLAND_DISPLAY, or run with --headless";
        return false;
    }
    return true;
}

WindowShell::WindowSize WindowShell::InitialWindowSize() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        platform::Log::Line(std::string("Window: display size unknown (") + SDL_GetError() +
                            "), opening at 540x960");
        return {kFallbackWidth, kFallbackHeight};
    }
    int height = static_cast<int>(usable.h * kShareOfUsableDisplay);
    int width = height * kReferenceWidth / kReferenceHeight;
    const int widthLimit = static_cast<int>(usable.w * kShareOfUsableDisplay);
    if (width > widthLimit) {
        width = widthLimit;
        height = width * kReferenceHeight / kReferenceWidth;
    }
    if (height < kMinimumHeight) {
        return {kMinimumHeight * kReferenceWidth / kReferenceHeight, kMinimumHeight};
    }
    return {width, height};
}

bool WindowShell::Open(std::string& error) {
    if (!DriverShowsWindows(error)) {
        return false;
    }
    const WindowSize size = InitialWindowSize();
    window_ =
        SDL_CreateWindow("skyvolley", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinimumHeight * kReferenceWidth / kReferenceHeight / 2,
                             kMinimumHeight / 2);
    return CreateRenderer(error);
}

bool WindowShell::CreateRenderer(std::string& error) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) {
        platform::Log::Line(std::string("Window: no accelerated renderer (") + SDL_GetError() +
                            "), drawing in software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        platform::Log::Line(std::string("Window: renderer ") + info.name +
                            (vsync ? " with vsync" : " without vsync"));
    }
    // The screen is laid out at the reference size; SDL scales it to the window and letterboxes
    // whatever shape the player drags the window to.
    if (SDL_RenderSetLogicalSize(renderer_, kReferenceWidth, kReferenceHeight) != 0) {
        error = std::string("cannot set the layout size: ") + SDL_GetError();
        return false;
    }
    return true;
}

int WindowShell::Run() {
    const std::uint64_t framePeriod = FramePeriodTicks();
    std::string error;
    while (HandleEvents()) {
        const std::uint64_t frameStart = SDL_GetPerformanceCounter();
        if (!DrawFrame(error)) {
            platform::Log::Line("Window: " + error);
            return 1;
        }
        WaitForFrameEnd(frameStart, framePeriod);
    }
    return 0;
}

std::uint64_t WindowShell::FramePeriodTicks() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    int refreshRate = kFallbackRefreshRate;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        refreshRate = mode.refresh_rate;
    }
    return SDL_GetPerformanceFrequency() / static_cast<std::uint64_t>(refreshRate);
}

// A renderer may claim vsync and still return from present at once (the software renderer, a
// virtual display), which would spin a core. Sleeping out what is left of the display's frame
// costs nothing when present did wait, since the frame is then already used up.
void WindowShell::WaitForFrameEnd(std::uint64_t frameStart, std::uint64_t framePeriod) {
    const std::uint64_t spent = SDL_GetPerformanceCounter() - frameStart;
    if (spent >= framePeriod) {
        return;
    }
    const std::uint64_t leftMs = (framePeriod - spent) * 1000 / SDL_GetPerformanceFrequency();
    if (leftMs > 0) {
        SDL_Delay(static_cast<Uint32>(leftMs));
    }
}

bool WindowShell::HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            return false;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
            event.window.windowID == SDL_GetWindowID(window_)) {
            return false;
        }
    }
    return true;
}

bool WindowShell::DrawFrame(std::string& error) {
    if (SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b,
                               kBackground.a) != 0 ||
        SDL_RenderClear(renderer_) != 0) {
        error = std::string("cannot draw: ") + SDL_GetError();
        return false;
    }
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace skyvolley
