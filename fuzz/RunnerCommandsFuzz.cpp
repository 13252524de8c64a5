// The headless runner's command execution against any script: one command a line of the input,
// on a fresh game scene each time. Commands that run for long stretches of game time (bot,
// wait, round) and the one that writes files where it is told (screenshot) are left out. Every
// line must be answered by exactly one line of JSON, or by nothing for a skipped line.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ScratchStore.h"
#include "app/GameContent.h"
#include "app/HeadlessRunner.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"

namespace {

constexpr std::size_t kMaxLines = 64;
constexpr std::string_view kBlanks = " \t\r\f\v";
constexpr std::string_view kLongCommands[] = {"bot", "wait", "round", "screenshot"};

std::optional<skyvolley::GameContent>& Content() {
    static std::optional<skyvolley::GameContent> content;
    return content;
}

bool IsLongCommand(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return false;
    }
    const std::string_view word = line.substr(first, line.find_first_of(kBlanks, first) - first);
    for (const std::string_view name : kLongCommands) {
        if (word == name) {
            return true;
        }
    }
    return false;
}

void CheckReply(const std::optional<std::string>& reply) {
    if (!reply) {
        return;
    }
    if (reply->empty() || reply->find('\n') != std::string::npos ||
        !platform::Json::accept(*reply)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fuzz_support::OpenScratchStore();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::abort();
    }
    std::string error;
    Content() = skyvolley::GameContent::Load(SKYVOLLEY_ASSETS_DIR, error);
    if (!Content()) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Each input starts from an empty store, so a finding replays on its own.
    platform::Prefs::DeleteAll();
    skyvolley::HeadlessRunner runner(*Content(), {});
    std::size_t at = 0;
    for (std::size_t line = 0; line < kMaxLines && at <= input.size() && !runner.quitRequested();
         ++line) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        const std::string_view command = input.substr(at, end - at);
        at = end + 1;
        if (!IsLongCommand(command)) {
            CheckReply(runner.Execute(command));
        }
    }
    return 0;
}
