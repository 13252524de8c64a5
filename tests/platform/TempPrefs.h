#pragma once

// A fresh preference store in a unique temporary folder, made the current platform::Prefs for as
// long as the object lives, and removed with the folder afterwards. It also records the debug
// log's lines so a test can check what was reported. Free of GoogleTest so benchmarks can use it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace test_support {

class TempPrefs {
  public:
    TempPrefs() {
        platform::Log::SetSink([this](std::string_view line) { logLines_.emplace_back(line); });
        platform::Prefs::Open(File());
    }
    ~TempPrefs() {
        platform::Prefs::Close();
        platform::Log::SetSink({});
    }
    TempPrefs(const TempPrefs&) = delete;
    TempPrefs& operator=(const TempPrefs&) = delete;

    const std::filesystem::path& Dir() const { return dir_.Path(); }
    std::filesystem::path File() const { return dir_.Path() / platform::kPreferenceFileName; }

    // Closes and opens the store file again, as a new launch would.
    platform::PreferenceStore& Reopen() {
        platform::Prefs::Close();
        return platform::Prefs::Open(File());
    }

    const std::vector<std::string>& LogLines() const { return logLines_; }
    void ClearLog() { logLines_.clear(); }
    std::size_t LinesContaining(std::string_view fragment) const {
        return static_cast<std::size_t>(
            std::count_if(logLines_.begin(), logLines_.end(), [fragment](const std::string& line) {
                return line.find(fragment) != std::string::npos;
            }));
    }

  private:
    TempDir dir_;
    std::vector<std::string> logLines_;
};

}  // namespace test_support
