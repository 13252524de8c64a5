// Reminders reach the desktop's notification service: a bus of the test's own, a stand-in for
// the desktop's notifications server on it, and the game's notifier talking to it.

#include "platform/services/DesktopNotifier.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// A session bus started for one test and stopped with it.
class PrivateBus {
  public:
    // Starts the daemon and blocks until it prints its address. If the pipe, the fork or the exec
    // fails, address_ stays empty, which is how a caller learns that there is no bus.
    PrivateBus() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // The child's standard output becomes the pipe, so the address it prints arrives at
            // the parent's read.
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            // With --nofork the daemon stays the direct child, so pid_ is the process to signal
            // and wait for. The list of arguments is variadic, so its end must be a null of
            // pointer type.
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address",
                   static_cast<char*>(nullptr));
            // Reached only when exec fails. _exit skips the exit handlers and stream buffers that
            // the child copied from the test process.
            _exit(127);
        }
        // The parent must drop its own write end. Otherwise a child that exits without printing
        // would never give end of file, and the read below would hang.
        close(pipeFds[1]);
        char buffer[512];
        // The buffer is not null-terminated, so the byte count sets the length of the string. Zero
        // (end of file) or -1 leaves the address empty.
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
        close(pipeFds[0]);
        if (got > 0) {
            address_.assign(buffer, static_cast<std::size_t>(got));
            while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) {
                address_.pop_back();
            }
        }
    }
    ~PrivateBus() {
        // pid_ stays -1 when nothing was started, and kill with -1 would signal every process the
        // user may signal. Waiting afterwards reaps the child, so no zombie remains.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }

  private:
    pid_t pid_ = -1;
    std::string address_;
};

// Owns org.freedesktop.Notifications on the bus and collects what Notify brings.
class NotificationsServer {
  public:
    struct Notice {
        std::string app;
        std::string icon;
        std::string summary;
        std::string body;
    };

    // Opens a connection, registers it with the bus and then claims the name, in that order, since
    // a connection must be registered before it can request a name. A failure at any step leaves
    // ready_ false.
    explicit NotificationsServer(const std::string& address) {
        DBusError error;
        dbus_error_init(&error);
        connection_ = dbus_connection_open_private(address.c_str(), &error);
        if (connection_ == nullptr || dbus_bus_register(connection_, &error) == 0) {
            dbus_error_free(&error);
            return;
        }
        // Without queueing, a name that already has an owner gives an immediate refusal instead of
        // a place in line, so ready_ means that this connection receives the calls.
        const int owned = dbus_bus_request_name(connection_, "org.freedesktop.Notifications",
                                                DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
        ready_ = owned == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
        dbus_error_free(&error);
    }
    ~NotificationsServer() {
        // A private connection has to be closed before its last reference is dropped; releasing
        // the reference alone is not enough.
        if (connection_ != nullptr) {
            dbus_connection_close(connection_);
            dbus_connection_unref(connection_);
        }
    }
    NotificationsServer(const NotificationsServer&) = delete;
    NotificationsServer& operator=(const NotificationsServer&) = delete;

    bool ready() const { return ready_; }

    // The next Notify call, waiting at most `seconds`.
    std::optional<Notice> Next(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // Waits up to 50 ms for traffic, so the deadline is checked again even when the bus is
            // silent.
            dbus_connection_read_write(connection_, 50);
            // One read may bring several messages, among them bus signals such as the one for the
            // acquired name. Those are dropped, and the first Notify ends the search with later
            // messages still queued. Each popped message is owned here and must be released.
            while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
                std::optional<Notice> notice = Read(message);
                dbus_message_unref(message);
                if (notice) {
                    return notice;
                }
            }
        }
        return std::nullopt;
    }

  private:
    static std::optional<Notice> Read(DBusMessage* message) {
        if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify") == 0) {
            return std::nullopt;
        }
        const char* app = nullptr;
        // The arguments are matched by position, so this number between the app name and the icon
        // has to be read although its value is not used.
        dbus_uint32_t replaces = 0;
        const char* icon = nullptr;
        const char* summary = nullptr;
        const char* body = nullptr;
        DBusError error;
        dbus_error_init(&error);
        // The arrays and the timeout that follow are not read.
        const bool read =
            dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32,
                                  &replaces, DBUS_TYPE_STRING, &icon, DBUS_TYPE_STRING, &summary,
                                  DBUS_TYPE_STRING, &body, DBUS_TYPE_INVALID) != 0;
        dbus_error_free(&error);
        if (!read) {
            return std::nullopt;
        }
        // The pointers refer to memory inside the message. Notice copies the text into strings, so
        // it outlives the release of the message in Next.
        return Notice{app, icon, summary, body};
    }

    DBusConnection* connection_ = nullptr;
    bool ready_ = false;
};

TEST(SessionBusNotifierTest, AReminderReachesTheDesktopsNotificationService) {
    // Declared before the server and the notifier, so it is destroyed last and the daemon outlives
    // both.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    NotificationsServer server(bus.address());
    ASSERT_TRUE(server.ready());

    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::optional<std::string> saved =
        previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    std::string why;
    std::unique_ptr<SessionBusNotifier> notifier = SessionBusNotifier::Connect(why);
    // Restored before the assertion below, which leaves the test on failure and would otherwise
    // pass the test's address on to later tests.
    if (saved) {
        setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ASSERT_NE(notifier, nullptr) << why;

    // The server reads only in Next, on this same thread, and sends no reply to Notify, so Show
    // has to report success without an answer from it.
    ASSERT_TRUE(notifier->Show("Continue the adventure!", "Adventure awaits you!", "small_icon"));
    const std::optional<NotificationsServer::Notice> notice = server.Next(5.0);
    ASSERT_TRUE(notice) << "no Notify call arrived";
    // The app name is not an argument of Show; the notifier supplies it. Show takes title, body
    // and icon, while the message carries the icon before the summary and body.
    EXPECT_EQ(notice->app, "Sky Volley");
    EXPECT_EQ(notice->icon, "small_icon");
    EXPECT_EQ(notice->summary, "Continue the adventure!");
    EXPECT_EQ(notice->body, "Adventure awaits you!");
}

// Without a session bus in the environment there is nothing to connect to, and nothing is
// launched to make one.
TEST(SessionBusNotifierTest, NoBusInTheEnvironmentGivesNoNotifierAndSaysWhy) {
    // Both are cleared because the default session bus socket is looked for under XDG_RUNTIME_DIR
    // when no address is set.
    const char* names[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    std::string why;
    EXPECT_EQ(SessionBusNotifier::Connect(why), nullptr);
    EXPECT_EQ(why, "no session bus in this environment");
    // An address that is set but leads nowhere passes the check for a missing bus and fails at
    // connecting, which gives a different reason.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/skyvolley-test-bus", 1);
    EXPECT_EQ(SessionBusNotifier::Connect(why), nullptr);
    EXPECT_NE(why.find("the session bus did not answer"), std::string::npos) << why;
    // The checks above are EXPECTs, which do not end the test, so this loop runs even when one
    // fails. saved[i] belongs to names[i].
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

}  // namespace
}  // namespace platform
