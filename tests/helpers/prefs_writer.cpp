// Child process of the store tests: opens the store in the folder given as its first argument,
// counts a launch, and adds one coin at a time, printing the balance after each write. With a
// count as its second argument it stops after that many coins; without one it goes on until the
// test kills it. Like the game, it tries the writes the file could not take again after each
// coin, as a frame would.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "flow/DatabaseHelper.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: prefs_writer DATA_DIR [COINS]\n");
        return 2;
    }
    // Bounded so an orphaned writer cannot fill the disk if its parent dies first.
    int coins = 1000000;
    if (argc == 3) {
        const std::string_view count = argv[2];
        const auto [end, fault] = std::from_chars(count.data(), count.data() + count.size(), coins);
        if (fault != std::errc{} || end != count.data() + count.size() || coins < 0) {
            std::fprintf(stderr, "prefs_writer: COINS must be a whole number\n");
            return 2;
        }
    }
    const std::filesystem::path dir = argv[1];
    platform::Prefs::Open(dir / platform::kPreferenceFileName);
    skyvolley::DatabaseHelper::CheckFirstLogin();
    skyvolley::DatabaseHelper::IncrementSessionCount();
    for (int i = 0; i < coins; ++i) {
        skyvolley::DatabaseHelper::AddCoin(1);
        platform::Prefs::Flush();
        if (std::printf("%d\n", skyvolley::DatabaseHelper::GetCoin()) < 0 ||
            std::fflush(stdout) != 0) {
            return 1;
        }
    }
    platform::Prefs::Close();
    return 0;
}
