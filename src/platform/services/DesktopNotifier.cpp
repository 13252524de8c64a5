#include "platform/services/DesktopNotifier.h"

#ifdef __EMSCRIPTEN__

namespace platform {

// A web page has no session bus: a reminder stays in the game, as on a desktop without one.
std::unique_ptr<SessionBusNotifier> SessionBusNotifier::Connect(std::string& why) {
    why = "a web page has no session bus";
    return nullptr;
}

// Never made here, so it holds no connection to close.
SessionBusNotifier::~SessionBusNotifier() {
    static_cast<void>(connection_);
}

bool SessionBusNotifier::Show(const std::string&, const std::string&, const std::string&) {
    return false;
}

}  // namespace platform

#else

#include <dbus/dbus.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kAppName = "Sky Volley";
constexpr dbus_int32_t kDefaultExpiry = -1;

// Only a bus the environment names: libdbus would otherwise try to launch one.
std::string SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return address;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        std::error_code error;
        if (std::filesystem::is_socket(socket, error)) {
            return "unix:path=" + socket.string();
        }
    }
    return {};
}

bool AppendString(DBusMessageIter& iter, const std::string& text) {
    const char* value = text.c_str();
    return dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &value) != 0;
}

// Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv},
// expire_timeout i).
bool AppendNotify(DBusMessage* message, const std::string& title, const std::string& text,
                  const std::string& icon) {
    DBusMessageIter args;
    dbus_message_iter_init_append(message, &args);
    const dbus_uint32_t replaces = 0;
    DBusMessageIter actions;
    DBusMessageIter hints;
    return AppendString(args, kAppName) &&
           dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) != 0 &&
           AppendString(args, icon) && AppendString(args, title) && AppendString(args, text) &&
           dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) != 0 &&
           dbus_message_iter_close_container(&args, &actions) != 0 &&
           dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) != 0 &&
           dbus_message_iter_close_container(&args, &hints) != 0 &&
           dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &kDefaultExpiry) != 0;
}

}  // namespace

std::unique_ptr<SessionBusNotifier> SessionBusNotifier::Connect(std::string& why) {
    const std::string address = SessionBusAddress();
    if (address.empty()) {
        why = "no session bus in this environment";
        return nullptr;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    if (connection != nullptr && dbus_bus_register(connection, &error) == 0) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        connection = nullptr;
    }
    if (connection == nullptr) {
        why = std::string("the session bus did not answer: ") +
              (dbus_error_is_set(&error) ? error.message : "unknown error");
        dbus_error_free(&error);
        return nullptr;
    }
    // The game must never end because the bus went away.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    return std::unique_ptr<SessionBusNotifier>(new SessionBusNotifier(connection));
}

SessionBusNotifier::~SessionBusNotifier() {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
}

bool SessionBusNotifier::Show(const std::string& title, const std::string& text,
                              const std::string& icon) {
    DBusMessage* message = dbus_message_new_method_call(kService, kPath, kService, "Notify");
    if (message == nullptr) {
        return false;
    }
    // Sent without waiting for a reply, and none is asked for: the frame loop must not stall
    // on the desktop, and unread replies would only pile up.
    dbus_message_set_no_reply(message, TRUE);
    const bool sent = AppendNotify(message, title, text, icon) &&
                      dbus_connection_send(connection_, message, nullptr) != 0;
    dbus_message_unref(message);
    if (sent) {
        dbus_connection_flush(connection_);
    }
    return sent;
}

}  // namespace platform

#endif  // __EMSCRIPTEN__
