#pragma once

// A headless runner on a fresh store of its own, as on a device where the game was never
// played, with helpers to send it commands and read its replies.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/DefaultContent.h"
#include "app/HeadlessRunner.h"
#include "platform/DataDirectory.h"
#include "platform/PreferenceStore.h"
#include "platform/TempDir.h"

namespace test_support {

using skyvolley::HeadlessRunner;
using skyvolley::ReplyJson;

constexpr std::string_view kScratchPrefix = "skyvolley-runner";

// A runner on a fresh store of its own, as on a device where the game was never played.
class RunnerSession {
  public:
    explicit RunnerSession(std::uint64_t seed = 1, skyvolley::SceneSwitches switches = {},
                           const skyvolley::GameContent& content = DefaultContent()) {
        platform::Prefs::Open(data_.Path() / platform::kPreferenceFileName);
        HeadlessRunner::Options options;
        options.seed = seed;
        options.switches = switches;
        runner_ = std::make_unique<HeadlessRunner>(content, options);
    }
    ~RunnerSession() {
        runner_.reset();
        platform::Prefs::Close();
    }

    HeadlessRunner& runner() { return *runner_; }

    ReplyJson Send(const std::string& line) {
        const std::optional<std::string> reply = runner_->Execute(line);
        if (!reply) {
            ADD_FAILURE() << "no reply to '" << line << "'";
            return {};
        }
        EXPECT_EQ(reply->find('\n'), std::string::npos);
        return ReplyJson::parse(*reply);
    }

    // Sends the line and expects it to succeed.
    ReplyJson Do(const std::string& line) {
        ReplyJson reply = Send(line);
        EXPECT_EQ(reply.value("ok", false), true) << line << " -> " << reply.dump();
        return reply;
    }

    // How often the event of that name has been logged in this run.
    int EventCount(const std::string& name) {
        const ReplyJson reply = Do("events");
        int count = 0;
        for (const ReplyJson& event : reply["events"]) {
            count += event["name"] == name ? 1 : 0;
        }
        return count;
    }

    // Starts a game and waits for its first round change, which opens aiming.
    void StartGame() {
        Do("tap StartButton");
        Do("wait 1");
        ASSERT_TRUE(Do("state")["canShoot"].get<bool>());
    }

  private:
    TempDir data_{kScratchPrefix};
    std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace test_support
