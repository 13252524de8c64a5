// The conditions under which the save file cannot take changes, each made on a real file by the
// test, driven through the store's own interface. In every one the player's saved values still
// show, a change is kept in memory and read back, and the store says why nothing is saved.
//
// Each case runs in a child process of its own, as an unprivileged user when the tests run as
// root (whom file permissions do not stop), with a file-size limit where the disk is to be full.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "WebSkips.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::PreferenceStore;
using platform::Prefs;

constexpr uid_t kNobody = 65534;
constexpr int kSavedCoins = 109;
// Large enough to need more of the file than the limit of the full-disk case leaves.
const std::string kLargeText(256 * 1024, 'x');

// Fails the child with a line the parent's test shows.
#define CHILD_EXPECT(condition)                                                           \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition); \
            std::fflush(stderr);                                                          \
            _exit(1);                                                                     \
        }                                                                                 \
    } while (false)

struct StoreCondition {
    const char* name;
    // Run before the store is opened again on the saved file.
    std::function<void(const fs::path& dir, const fs::path& file)> beforeOpen;
    // Run after it is opened, before the change.
    std::function<void(const fs::path& file)> afterOpen;
    std::string reason;    // what the player is told
    bool savedValuesShow;  // the file can be read: the saved coins show
    bool savesOnceUndone;  // undoing the condition lets the kept change reach the file
    std::function<void(const fs::path& dir, const fs::path& file)> undo;
};

sqlite3* g_lock = nullptr;

void DropPrivileges() {
    if (geteuid() == 0) {
        CHILD_EXPECT(setgid(kNobody) == 0);
        CHILD_EXPECT(setuid(kNobody) == 0);
    }
}

// Unused where there are no death tests (the web build).
[[maybe_unused]] void RunCase(const StoreCondition& condition, const fs::path& scratch) {
    DropPrivileges();
    // A folder of the child's own, whose permissions it may change.
    const fs::path dir = scratch / "data";
    CHILD_EXPECT(fs::create_directory(dir));
    platform::Log::SetStderrEnabled(false);
    std::string log;
    platform::Log::SetSink([&log](std::string_view line) { log.append(line).append("\n"); });
    const fs::path file = dir / platform::kPreferenceFileName;
    {
        auto saved = PreferenceStore::Open(file);
        CHILD_EXPECT(saved->SetInt("Coin", kSavedCoins));
    }
    condition.beforeOpen(dir, file);
    PreferenceStore& store = Prefs::Open(file);
    if (condition.afterOpen) {
        condition.afterOpen(file);
    }

    CHILD_EXPECT(store.GetInt("Coin") == (condition.savedValuesShow ? kSavedCoins : 0));
    // Both writes are made, whatever the first one answers.
    const bool paddingStored = store.SetString("padding", kLargeText);
    const bool coinStored = store.SetInt("Coin", 110);
    const bool stored = paddingStored && coinStored;
    CHILD_EXPECT(!stored);
    CHILD_EXPECT(store.GetInt("Coin") == 110);
    CHILD_EXPECT(store.GetString("padding") == kLargeText);
    // The next frame tries again; a lock is told only once that retry meets it as well.
    CHILD_EXPECT(!store.Flush());
    CHILD_EXPECT(!store.Saving().saving);
    if (store.Saving().reason.find(condition.reason) == std::string::npos) {
        std::fprintf(stderr, "reason \"%s\", log:\n%s", store.Saving().reason.c_str(), log.c_str());
        _exit(1);
    }
    CHILD_EXPECT(log.find(condition.reason) != std::string::npos);

    condition.undo(dir, file);
    CHILD_EXPECT(store.Flush() == condition.savesOnceUndone);
    if (condition.savesOnceUndone) {
        CHILD_EXPECT(store.Saving().saving);
        auto reopened = PreferenceStore::Open(file);
        CHILD_EXPECT(reopened->GetInt("Coin") == 110);
    }
    Prefs::Close();
    _exit(0);
}

void NoChange(const fs::path&, const fs::path&) {}

const StoreCondition kConditions[] = {
    {"SaveIsAFolder",
     [](const fs::path&, const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
     },
     {},
     "prefs.sqlite is a folder, not a save file",
     false,
     false,
     NoChange},
    {"FolderIsReadOnly",
     [](const fs::path& dir, const fs::path&) { chmod(dir.c_str(), 0555); },
     {},
     "is read-only",
     true,
     false,
     [](const fs::path& dir, const fs::path&) { chmod(dir.c_str(), 0777); }},
    {"FileIsReadOnly",
     [](const fs::path&, const fs::path& file) { chmod(file.c_str(), 0444); },
     {},
     "the save file is read-only",
     true,
     false,
     NoChange},
    {"DiskIsFull", NoChange,
     [](const fs::path&) {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{64 * 1024, RLIM_INFINITY};
         CHILD_EXPECT(setrlimit(RLIMIT_FSIZE, &limit) == 0);
     },
     "the disk is full", true, true,
     [](const fs::path&, const fs::path&) {
         const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
         CHILD_EXPECT(setrlimit(RLIMIT_FSIZE, &limit) == 0);
     }},
    {"LockedByAnotherProgram",
     [](const fs::path&, const fs::path& file) {
         CHILD_EXPECT(sqlite3_open(file.c_str(), &g_lock) == SQLITE_OK);
         CHILD_EXPECT(sqlite3_exec(g_lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) ==
                      SQLITE_OK);
     },
     {},
     "another program is using the save file",
     true,
     true,
     [](const fs::path&, const fs::path&) {
         CHILD_EXPECT(sqlite3_exec(g_lock, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK);
         CHILD_EXPECT(sqlite3_close(g_lock) == SQLITE_OK);
     }},
};

class UnsavableStoreTest : public ::testing::TestWithParam<StoreCondition> {};

TEST_P(UnsavableStoreTest, ShowsTheSavedValuesKeepsChangesInMemoryAndSaysWhy) {
#if GTEST_HAS_DEATH_TEST
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test_support::TempDir dir("skyvolley-unsavable");
    // The unprivileged child makes its files here.
    fs::permissions(dir.Path(), fs::perms::all);
    EXPECT_EXIT(RunCase(GetParam(), dir.Path()), ::testing::ExitedWithCode(0), "");
#else
    SKIP_IN_WEB_BUILD("it runs each case in a child process");
#endif
}

INSTANTIATE_TEST_SUITE_P(Conditions, UnsavableStoreTest, ::testing::ValuesIn(kConditions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
