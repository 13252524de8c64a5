// Child process of the crash test: opens the store in the folder given as its argument and adds
// one coin at a time for ever, printing the balance after each committed write, until the test
// kills it.
#include <cstdio>
#include <filesystem>

#include "flow/DatabaseHelper.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_writer DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    platform::Prefs::Open(dir / platform::kPreferenceFileName);
    skyvolley::DatabaseHelper::CheckFirstLogin();
    // Bounded so an orphaned writer cannot fill the disk if its parent dies first.
    for (int i = 0; i < 1000000; ++i) {
        skyvolley::DatabaseHelper::AddCoin(1);
        if (std::printf("%d\n", skyvolley::DatabaseHelper::GetCoin()) < 0 ||
            std::fflush(stdout) != 0) {
            return 1;
        }
    }
    platform::Prefs::Close();
    return 0;
}
