// The preference store a harness works on: in a folder of its own under the temp folder, made
// the current platform::Prefs, and removed with the folder when the harness exits.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace fuzz_support {

inline void OpenScratchStore() {
    // The log would print every repair and failed write: millions of lines.
    platform::Log::SetStderrEnabled(false);
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skyvolley-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    platform::Prefs::Open(dir / platform::kPreferenceFileName);
    std::atexit([] {
        platform::Prefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
}

}  // namespace fuzz_support
