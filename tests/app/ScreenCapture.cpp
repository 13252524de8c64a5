/*
 * Drives a headless game with text commands and turns its current frame into RGBA pixels for tests
 * to compare. A capture is drawn to a PNG in the session's own directory and decoded again, so it
 * takes the same path back as any picture loaded from disk. Failed commands, writes and captures
 * are reported as gtest failures, while a failed load just gives an empty optional.
 */
#include "app/ScreenCapture.h"

#include "app/DefaultContent.h"
#include "looks/SceneRenderer.h"
#include "platform/render/PngWriter.h"

// The library's own code is not held to this project's warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace test_support {

namespace fs = std::filesystem;

std::optional<Picture> LoadPng(const fs::path& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 forces RGBA output; `channels` still receives the file's own count.
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    Picture picture{width, height, std::vector<std::uint8_t>(pixels, pixels + width * height * 4)};
    stbi_image_free(pixels);
    return picture;
}

bool SavePicture(const Picture& picture, const fs::path& file) {
    std::string error;
    // Rows are packed, so the stride is width * 4: 2160 bytes at width 540.
    const bool saved = platform::WritePng(file, picture.width, picture.height, picture.rgba,
                                          picture.width * 4, error);
    EXPECT_TRUE(saved) << error;
    return saved;
}

ScreenSession::ScreenSession(const std::function<void()>& prepare) {
    // Members are built before this body, so `prefs_` already exists here; calling an empty
    // function would throw.
    if (prepare) {
        prepare();
    }
    skyvolley::HeadlessRunner::Options options;
    options.seed = 7;
    runner_ = std::make_unique<skyvolley::HeadlessRunner>(DefaultContent(), options);
}

ScreenSession::~ScreenSession() {
    runner_.reset();
}

// A failed ASSERT leaves only this helper, so callers that must stop have to check
// HasFatalFailure().
void ScreenSession::Do(const std::string& line) {
    const std::optional<std::string> reply = runner_->Execute(line);
    ASSERT_TRUE(reply) << line;
    ASSERT_NE(reply->find("\"ok\":true"), std::string::npos) << line << " -> " << *reply;
}

std::string ScreenSession::Reply(const std::string& line) {
    return runner_->Execute(line).value_or("");
}

Picture ScreenSession::Capture(int width, int height) {
    const fs::path file = prefs_.Dir() / "capture.png";
    std::string error;
    EXPECT_TRUE(skyvolley::SaveScreenshot(game(), file, width, height, error)) << error;
    std::optional<Picture> picture = LoadPng(file);
    EXPECT_TRUE(picture) << "cannot read back " << file;
    // After a failed read the caller gets a 0 x 0 picture without pixels.
    return picture.value_or(Picture{});
}

}  // namespace test_support
