// Draws a full field (bench/FullField.h) a fixed number of times with the software renderer, so
// that callgrind can count the instructions one drawing takes: a figure that, unlike a timing,
// does not move with the load of a shared machine. Only CountedDrawing is meant to be counted:
//
//   valgrind --tool=callgrind --toggle-collect='*CountedDrawing*' draw-frames
//        [--balls N] [--effects 0|1] [--width W] [--frames N]
//
// bench/draw-instructions.sh runs exactly that and prints the instructions per drawing.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "looks/SceneRenderer.h"
#include "platform/render/OffscreenTarget.h"

#include "FullField.h"

namespace {

struct Options {
    int balls = 1;
    bool effects = true;
    int width = 540;
    int frames = 30;
};

// The first drawings paint the kept pictures and texts; they are left out of the count.
constexpr int kWarmUpFrames = 20;

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        char* end = nullptr;
        const long value = std::strtol(argv[i + 1], &end, 10);
        if (end == argv[i + 1] || *end != '\0' || value < 0) {
            std::fprintf(stderr, "draw-frames: %s needs a whole number, not '%s'\n", argv[i],
                         argv[i + 1]);
            return false;
        }
        if (name == "--balls") {
            options.balls = static_cast<int>(value);
        } else if (name == "--effects") {
            options.effects = value != 0;
        } else if (name == "--width" && value >= 16) {
            options.width = static_cast<int>(value);
        } else if (name == "--frames" && value > 0) {
            options.frames = static_cast<int>(value);
        } else {
            std::fprintf(stderr, "draw-frames: unknown option or value: %s %s\n", argv[i],
                         argv[i + 1]);
            return false;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "draw-frames: %s has no value\n", argv[argc - 1]);
        return false;
    }
    return true;
}

// Kept out of line so that callgrind can count this call and nothing around it.
[[gnu::noinline]] bool CountedDrawing(skyvolley::SceneRenderer& renderer,
                                      skyvolley::GameScene& game, int width, int height,
                                      std::string& error) {
    return renderer.Draw(game, width, height, error);
}

}  // namespace

int main(int argc, char** argv) try {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    const int height = options.width * 16 / 9;
    bench_support::FullField field(options.balls, options.effects);
    std::string error;
    std::unique_ptr<platform::OffscreenTarget> target =
        platform::OffscreenTarget::Create(options.width, height, error);
    std::unique_ptr<skyvolley::SceneRenderer> renderer =
        target != nullptr ? skyvolley::SceneRenderer::Create(target->renderer(), error) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "draw-frames: %s\n", error.c_str());
        return 1;
    }
    std::size_t paintedBefore = 0;
    for (int i = 0; i < kWarmUpFrames + options.frames; ++i) {
        if (i == kWarmUpFrames) {
            paintedBefore = renderer->pictureCache().paintCount();
        }
        field.Frame();
        field.Refill();
        const bool drawn =
            i < kWarmUpFrames
                ? renderer->Draw(field.game(), options.width, height, error)
                : CountedDrawing(*renderer, field.game(), options.width, height, error);
        if (!drawn) {
            std::fprintf(stderr, "draw-frames: %s\n", error.c_str());
            return 1;
        }
    }
    // Pictures painted while counting: a cache that keeps missing shows here.
    std::printf("drew %d frames of %d x %d with %zu balls and %zu blocks, painting %zu pictures\n",
                options.frames, options.width, height, field.Count("Bullet"),
                field.Count("Obstacle"), renderer->pictureCache().paintCount() - paintedBefore);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "draw-frames: %s\n", e.what());
    return 1;
}
