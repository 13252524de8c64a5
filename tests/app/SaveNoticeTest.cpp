// The player is told, on the assembled scene, when progress cannot be saved, and for as long as
// it cannot: the notice at the foot of the screen and the runner's `state` and `prefs` replies.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/DefaultContent.h"
#include "app/HeadlessRunner.h"
#include "app/StateReport.h"
#include "platform/DataDirectory.h"
#include "platform/PreferenceStore.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using skyvolley::HeadlessRunner;
using skyvolley::ReplyJson;

class StoreSession {
  public:
    explicit StoreSession(const fs::path& file) {
        platform::Prefs::Open(file);
        runner_ = std::make_unique<HeadlessRunner>(test_support::DefaultContent(),
                                                   HeadlessRunner::Options{});
    }
    ~StoreSession() {
        runner_.reset();
        platform::Prefs::Close();
    }
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    ReplyJson Do(const std::string& line) {
        const std::optional<std::string> reply = runner_->Execute(line);
        return reply ? ReplyJson::parse(*reply) : ReplyJson();
    }

  private:
    std::unique_ptr<HeadlessRunner> runner_;
};

void ExpectNotice(const ReplyJson& state, const std::string& reason) {
    EXPECT_EQ(state["saving"], false);
    EXPECT_EQ(state["savingReason"], reason);
    EXPECT_EQ(state["ui"]["saveNotice"]["visible"], true);
    EXPECT_EQ(state["ui"]["saveNoticeText"]["text"], "Progress can't be saved: " + reason);
}

TEST(SaveNoticeTest, ShowsWhileAnotherProgramHoldsTheSaveAndGoesOnceAWriteSucceeds) {
    test_support::TempDir dir;
    const fs::path file = dir.Path() / platform::kPreferenceFileName;
    StoreSession session(file);
    ReplyJson state = session.Do("state");
    EXPECT_EQ(state["saving"], true);
    EXPECT_FALSE(state.contains("savingReason"));
    EXPECT_EQ(state["ui"]["saveNotice"]["visible"], false);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The game's own background writer may hold the file for a moment; wait it out rather than
    // fail to take the lock this test is about.
    ASSERT_EQ(sqlite3_busy_timeout(other, 5000), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    session.Do("tap StartButton");  // counts the play
    session.Do("wait 0.1");         // the frames' retries meet the lock too
    state = session.Do("state");
    ExpectNotice(state, "another program is using the save file");
    const ReplyJson prefs = session.Do("prefs");
    EXPECT_EQ(prefs["saving"], false);
    EXPECT_EQ(prefs["prefs"]["PlayCount"], 1) << "the game goes on with the count it made";

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_close(other), SQLITE_OK);
    // Several frames, so a retry that meets the game's background writer gets another go.
    session.Do("wait 0.5");
    state = session.Do("state");
    EXPECT_EQ(state["saving"], true);
    EXPECT_EQ(state["ui"]["saveNotice"]["visible"], false);
    auto reopened = platform::PreferenceStore::Open(file);
    EXPECT_EQ(reopened->GetInt("PlayCount"), 1);
}

TEST(SaveNoticeTest, ShowsFromTheStartWhenTheSaveIsAFolder) {
    test_support::TempDir dir;
    const fs::path file = dir.Path() / platform::kPreferenceFileName;
    fs::create_directory(file);
    StoreSession session(file);
    session.Do("tap StartButton");
    ExpectNotice(session.Do("state"), "prefs.sqlite is a folder, not a save file");
}

}  // namespace
