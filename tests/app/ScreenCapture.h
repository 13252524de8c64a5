#pragma once

// Pictures of the game as the player sees it: a headless game on a fresh store, driven by runner
// commands, drawn by the window's own drawing code into PNG files and read back as pixels.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "flow/GameManager.h"
#include "platform/TempPrefs.h"

namespace test_support {

// Half the reference layout: small files, and still every label readable.
constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The red, green and blue bytes of one pixel.
    std::array<std::uint8_t, 3> At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
};

std::optional<Picture> LoadPng(const std::filesystem::path& file);
bool SavePicture(const Picture& picture, const std::filesystem::path& file);

// A game on a fresh store with a fixed seed, driven by runner commands, and pictures of it.
class ScreenSession {
  public:
    // `prepare` runs on the fresh store before the launch.
    explicit ScreenSession(const std::function<void()>& prepare = {});
    ~ScreenSession();

    void Do(const std::string& line);
    std::string Reply(const std::string& line);
    skyvolley::GameScene& game() { return runner_->game(); }
    skyvolley::GameManager& manager() { return *game().gameManager; }
    const std::filesystem::path& dir() const { return prefs_.Dir(); }

    Picture Capture(int width = kScreenWidth, int height = kScreenHeight);

  private:
    TempPrefs prefs_;
    std::unique_ptr<skyvolley::HeadlessRunner> runner_;
};

}  // namespace test_support
