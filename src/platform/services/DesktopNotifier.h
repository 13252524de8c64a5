#pragma once

#include <memory>
#include <string>

struct DBusConnection;

namespace platform {

// Shows a notification on the desktop through the freedesktop notifications interface
// (org.freedesktop.Notifications) on the session bus.
class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;
    // Hands the notification to the desktop; false when it could not be sent.
    virtual bool Show(const std::string& title, const std::string& text,
                      const std::string& icon) = 0;
};

// The session bus, when the environment names one (DBUS_SESSION_BUS_ADDRESS, or the user
// bus under XDG_RUNTIME_DIR). Never launches a bus of its own.
class SessionBusNotifier : public DesktopNotifier {
  public:
    // Null, with `why` set, when there is no session bus to talk to.
    static std::unique_ptr<SessionBusNotifier> Connect(std::string& why);
    ~SessionBusNotifier() override;
    SessionBusNotifier(const SessionBusNotifier&) = delete;
    SessionBusNotifier& operator=(const SessionBusNotifier&) = delete;

    bool Show(const std::string& title, const std::string& text, const std::string& icon) override;

  private:
    explicit SessionBusNotifier(DBusConnection* connection) : connection_(connection) {}
    DBusConnection* connection_;
};

}  // namespace platform
