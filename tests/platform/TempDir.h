#pragma once

// A uniquely named empty folder under the system temp folder, removed with everything in it
// when the object goes. Free of GoogleTest so benchmarks can use it.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempDir {
  public:
    // The prefix names the folder so that one left behind by a crash shows which test made it.
    explicit TempDir(std::string_view prefix = "skyvolley-test") {
        // The count keeps folders made within one clock tick apart: mkdtemp draws its letters
        // from the clock, which under node (the web build's tests) ticks in whole milliseconds.
        static int made = 0;
        const std::string name = std::string(prefix) + "-" + std::to_string(++made) + "-XXXXXX";
        std::string pattern = (std::filesystem::temp_directory_path() / name).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace test_support
