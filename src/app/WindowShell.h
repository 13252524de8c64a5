#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace skyvolley {

// The windowed game's shell: a resizable portrait window laid out at the 1080 x 1920 reference
// size, its renderer, and the frame loop. SDL must be initialised with video and events first.
class WindowShell {
  public:
    static constexpr int kReferenceWidth = 1080;
    static constexpr int kReferenceHeight = 1920;

    WindowShell() = default;
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;
    ~WindowShell();

    // Creates the window and the renderer; on failure says why in error and returns false.
    bool Open(std::string& error);

    // Runs frames until the window is closed or SDL_QUIT arrives (SDL raises it for SIGTERM and
    // SIGINT too). Returns the process exit code.
    int Run();

  private:
    struct WindowSize {
        int width;
        int height;
    };

    static bool DriverShowsWindows(std::string& error);
    static WindowSize InitialWindowSize();
    bool CreateRenderer(std::string& error);
    bool HandleEvents();  // false once the game should end
    bool DrawFrame(std::string& error);
    std::uint64_t FramePeriodTicks() const;  // in performance-counter ticks
    static void WaitForFrameEnd(std::uint64_t frameStart, std::uint64_t framePeriod);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace skyvolley
