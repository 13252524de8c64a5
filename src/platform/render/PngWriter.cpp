/*
 * Checks the size and buffer of an RGBA picture, encodes it in memory with stb_image_write, then
 * writes the bytes beside the destination and renames them into place. The encoder delivers its
 * output through AppendToBuffer, so the file system is touched only after encoding has succeeded.
 */
#include "platform/render/PngWriter.h"

#include <fstream>
#include <system_error>
#include <vector>

// The library's own code is not held to this project's warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {

void AppendToBuffer(void* context, void* data, int size) {
    auto* buffer = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer->insert(buffer->end(), bytes, bytes + size);
}

}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height,
              std::span<const std::uint8_t> rgba, int stride, std::string& error) {
    if (width <= 0 || height <= 0 || stride < width * 4) {
        error = "cannot write " + file.string() + ": bad picture size " + std::to_string(width) +
                "x" + std::to_string(height);
        return false;
    }
    // The last row needs only its pixels, not a full stride: 10 wide, 3 high with a stride of 64
    // needs 2 * 64 + 40 = 168 bytes.
    if (rgba.size() < static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) +
                          static_cast<std::size_t>(width) * 4) {
        error = "cannot write " + file.string() + ": fewer pixels than its size needs";
        return false;
    }
    std::vector<std::uint8_t> encoded;
    if (stbi_write_png_to_func(AppendToBuffer, &encoded, width, height, 4, rgba.data(), stride) ==
        0) {
        error = "cannot encode " + file.string() + " as PNG";
        return false;
    }
    // Staying in the same folder lets the rename replace the name without copying data between
    // file systems.
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded.data()),
                  static_cast<std::streamsize>(encoded.size()));
        // Closing flushes the buffered bytes, so the test below also catches a write that fails
        // late, as well as a failed open.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            error = "cannot write " + file.string() + " (is the folder there and writable?)";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        // A failed cleanup is ignored so that the message tells of the rename's own error.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace platform
