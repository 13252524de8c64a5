#pragma once

// A headless game on a preference store of its own, in a temporary folder that goes when the
// session does. A command the game refuses throws, which stops the benchmark with the reason.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/HeadlessRunner.h"
#include "platform/DataDirectory.h"
#include "platform/PreferenceStore.h"

// The same content and temporary folder helpers as the tests.
#include "../tests/app/DefaultContent.h"
#include "../tests/platform/TempDir.h"

namespace bench_support {

class HeadlessSession {
  public:
    explicit HeadlessSession(std::uint64_t seed, const skyvolley::GameContent& content =
                                                     test_support::DefaultContent()) {
        platform::Prefs::Open(dir_.Path() / platform::kPreferenceFileName);
        skyvolley::HeadlessRunner::Options options;
        options.seed = seed;
        runner_ = std::make_unique<skyvolley::HeadlessRunner>(content, options);
    }
    ~HeadlessSession() {
        runner_.reset();
        platform::Prefs::Close();
    }
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    skyvolley::HeadlessRunner& runner() { return *runner_; }
    skyvolley::GameScene& game() { return runner_->game(); }

    void Expect(const std::string& line) {
        const std::optional<std::string> reply = runner_->Execute(line);
        if (!reply || reply->find("\"ok\":true") == std::string::npos) {
            throw std::runtime_error(line + " failed: " + reply.value_or("no reply"));
        }
    }

  private:
    test_support::TempDir dir_{"skyvolley-bench"};
    std::unique_ptr<skyvolley::HeadlessRunner> runner_;
};

}  // namespace bench_support
