#include "app/WindowShell.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "app/Bot.h"
#include "app/DrawingSurface.h"
#include "app/FramePacer.h"
#include "flow/GameManager.h"
#include "looks/SceneRenderer.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/AudioMixer.h"
#include "platform/ui/UiGeometry.h"

namespace skyvolley {

namespace {

// Used when SDL cannot say how large the display is.
constexpr int kFallbackWidth = 540;
constexpr int kFallbackHeight = 960;
// Leaves room for the desktop's own bars and the window frame.
constexpr double kShareOfUsableDisplay = 0.85;
constexpr int kMinimumHeight = 480;
constexpr int kReferenceWidth = static_cast<int>(platform::kReferenceWidth);
constexpr int kReferenceHeight = static_cast<int>(platform::kReferenceHeight);

constexpr int kFallbackRefreshRate = 60;

// A screen nobody has touched for this long, with no game in play, is idle.
constexpr std::chrono::seconds kIdleAfter{2};

// The built-in player of a windowed game plays until the window is closed.
constexpr int kEndlessGames = std::numeric_limits<int>::max();

bool IsInputEvent(Uint32 type) {
    switch (type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

bool Shown(const platform::GameObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

// The name of the OpenGL implementation behind an SDL renderer when it is one that emulates a
// graphics card on the processor (Mesa's llvmpipe, softpipe, swrast); empty otherwise.
std::string SoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name) != "opengl") {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return {};
    }
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* emulator : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (text.find(emulator) != std::string::npos) {
            return text;
        }
    }
    return {};
}

}  // namespace

WindowShell::WindowShell(const GameContent& content, const SceneSwitches& switches, Options options)
    : options_(options), game_(std::make_unique<GameScene>(content, switches)) {
    if (options_.autoplay) {
        // Its drag is steered by the angle reached each frame, so the display's exact rate
        // matters little to it.
        bot_ = std::make_unique<Bot>(*game_, kEndlessGames, 1.0f / kFallbackRefreshRate);
    }
}

WindowShell::~WindowShell() {
    // The drawing's textures belong to the renderer, the renderer to the window.
    surface_.reset();
    sceneRenderer_.reset();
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
    if (!CreateRenderer(error)) {
        return false;
    }
    sceneRenderer_ = SceneRenderer::Create(renderer_, error);
    surface_ = std::make_unique<DrawingSurface>(renderer_);
    return sceneRenderer_ != nullptr;
}

bool WindowShell::CreateRenderer(std::string& error) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) {
        platform::Log::Line(std::string("Window: no accelerated renderer (") + SDL_GetError() +
                            "), drawing in software");
    } else if (const std::string emulator = SoftwareOpenGl(renderer_); !emulator.empty()) {
        // Without a graphics card OpenGL is emulated on the processor, spread over several
        // threads; SDL's own software drawing of the same frames costs less processor time.
        platform::Log::Line("Window: OpenGL is emulated (" + emulator + "), drawing in software");
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (renderer_ == nullptr) {
        // SDL would otherwise show the software renderer's pictures through an OpenGL texture
        // of the window's size, drawn once more by that same emulation every frame; the
        // window system's own image (shared memory on X11) takes them as they are.
        if (SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0") == SDL_FALSE) {
            platform::Log::Line("Window: SDL keeps its own way of showing software pictures");
        }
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
    return true;
}

std::chrono::steady_clock::duration WindowShell::FramePeriod() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    int refreshRate = kFallbackRefreshRate;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        // The display's own rate: a lower cap would beat against vsync and drop frames unevenly.
        refreshRate = mode.refresh_rate;
    }
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / refreshRate));
}

// Mouse events come in window coordinates, which on a high-density display are not the
// renderer's pixels; the letterbox has the same shape in both, so it is worked out here in
// the window's own units.
platform::ScreenMapping WindowShell::CurrentMapping() const {
    if (window_ == nullptr) {
        return {};
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return platform::ScreenMapping::Letterboxed(static_cast<float>(width),
                                                static_cast<float>(height));
}

FramePacer& WindowShell::Pacer() {
    if (pacer_ == nullptr) {
        pacer_ = std::make_unique<FramePacer>(FramePeriod());
    }
    return *pacer_;
}

int WindowShell::Run() {
    while (true) {
        if (const std::optional<int> exitCode = Step()) {
            return *exitCode;
        }
        // A screen nobody plays or touches runs fewer frames; the first touch ends that.
        Pacer().EndFrame(PlayerIdle());
    }
}

std::optional<int> WindowShell::Step(std::optional<float> frameSeconds) {
    FramePacer& pacer = Pacer();
    const float realSeconds = pacer.BeginFrame();
    if (!PumpEvents()) {
        platform::Log::Line("Window: closed");
        return 0;
    }
    if (options_.quitAfter && pacer.Elapsed() >= *options_.quitAfter) {
        platform::Log::Line("Window: quitting after the time asked for");
        return 0;
    }
    PlayFrame(frameSeconds.value_or(realSeconds));
    if (!minimised_ && pacer.DrawDue(PlayerIdle())) {
        // Processor time, not wall time: a present that waits for the display costs nothing.
        const std::clock_t drawStart = std::clock();
        std::string error;
        if (!DrawFrame(error)) {
            platform::Log::Line("Window: " + error);
            return 1;
        }
        pacer.Drawn(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(std::clock() - drawStart) /
                                          CLOCKS_PER_SEC)));
    }
    return std::nullopt;
}

void WindowShell::PlayFrame(float frameSeconds) {
    try {
        if (bot_ != nullptr) {
            bot_->BeforeFrame();
        }
        game_->Frame(frameSeconds);
    } catch (const std::exception& fault) {
        platform::Log::Line(std::string("Window: a frame failed, playing on: ") + fault.what());
    }
}

bool WindowShell::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (!HandleEvent(event)) {
            return false;
        }
    }
    return true;
}

bool WindowShell::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        return false;
    }
    if (event.type == SDL_WINDOWEVENT || IsInputEvent(event.type)) {
        lastActivity_ = std::chrono::steady_clock::now();
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            return false;
        }
        HandleWindowEvent(event);
        return true;
    }
    // The built-in player's touches are the only ones; a stray click would break its gesture.
    if (IsInputEvent(event.type) && bot_ == nullptr) {
        game_->touches().HandleSdlEvent(event, CurrentMapping());
    }
    return true;
}

void WindowShell::HandleWindowEvent(const SDL_Event& event) {
    // Losing the focus lifts every finger, so a drag in progress does not fire when it returns.
    game_->touches().HandleSdlEvent(event, CurrentMapping());
    // A window in the background is silent, as a phone game is; the sound comes back with the
    // focus (the music only if the game still wants it: a paused game keeps it paused).
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            platform::AudioMixer::SetSuspended(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            minimised_ = false;
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            platform::AudioMixer::SetSuspended(false);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            platform::AudioMixer::SetSuspended(true);
            break;
        default:
            return;
    }
    // The built-in player would never press resume; nobody is there to miss anything.
    if (bot_ == nullptr && PauseIfPlaying(*game_)) {
        platform::Log::Line("Window: paused, the window went to the background");
    }
}

bool WindowShell::PlayerIdle() const {
    // A service screen counts down (an ad) or waits for a tap: it is drawn at the full rate.
    return bot_ == nullptr && !GameInPlay(*game_) && !game_->ServiceScreenShowing() &&
           std::chrono::steady_clock::now() - lastActivity_ >= kIdleAfter;
}

bool WindowShell::GameInPlay(const GameScene& game) {
    const GameManager* manager = game.gameManager;
    return manager != nullptr && manager->gameStart && !manager->gameIsOver &&
           !GameManager::gamePaused;
}

bool WindowShell::PauseIfPlaying(GameScene& game) {
    GameManager* manager = game.gameManager;
    if (manager == nullptr || !manager->gameStart || manager->gameIsOver ||
        Shown(manager->pausedPanel)) {
        return false;
    }
    manager->PauseButton();
    return true;
}

bool WindowShell::DrawFrame(std::string& error) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
        error = std::string("cannot read the drawing size: ") + SDL_GetError();
        return false;
    }
    if (width <= 0 || height <= 0) {
        return true;  // nothing to draw into, as while minimised
    }
    if (!surface_->Draw(*sceneRenderer_, *game_, {width, height}, error)) {
        return false;
    }
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace skyvolley
