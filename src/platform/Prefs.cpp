/*
 * Forwards the static preference calls to one process-wide store held in a single owning pointer.
 * Reads and writes go through Current(), which fills an empty pointer, while Flush and Saving test
 * IsOpen() first and leave it empty. Open and Close destroy the store held, so a reference handed
 * out earlier dangles after either.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace platform {

namespace {

// Built on the first call, so it is ready even for code running during static initialisation.
std::unique_ptr<PreferenceStore>& CurrentStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

PreferenceStore& Prefs::Open(const std::filesystem::path& file) {
    // The old store is closed first so that reopening the same file never has two connections.
    CurrentStore().reset();
    CurrentStore() = PreferenceStore::Open(file);
    return *CurrentStore();
}

void Prefs::Close() {
    CurrentStore().reset();
}

bool Prefs::IsOpen() {
    return CurrentStore() != nullptr;
}

PreferenceStore& Prefs::Current() {
    std::unique_ptr<PreferenceStore>& store = CurrentStore();
    if (!store) {
        Log::Line("prefs: used before Prefs::Open; using a store in memory, nothing will be saved");
        // Stays as the current store, so later calls skip the log line and IsOpen() is true until
        // Close.
        store = PreferenceStore::OpenInMemory();
    }
    return *store;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Current().GetString(key, defaultValue);
}
int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Current().GetInt(key, defaultValue);
}
bool Prefs::HasKey(std::string_view key) {
    return Current().HasKey(key);
}
std::vector<PreferenceStore::Entry> Prefs::Entries() {
    return Current().Entries();
}
bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Current().SetString(key, value);
}
bool Prefs::SetInt(std::string_view key, int value) {
    return Current().SetInt(key, value);
}
bool Prefs::DeleteKey(std::string_view key) {
    return Current().DeleteKey(key);
}
bool Prefs::DeleteAll() {
    return Current().DeleteAll();
}
bool Prefs::Transaction(const std::function<void()>& change) {
    return Current().Transaction(change);
}
bool Prefs::Flush() {
    // With no store nothing waits to be written: true, without Current() creating one.
    return !IsOpen() || Current().Flush();
}
PreferenceStore::SavingStatus Prefs::Saving() {
    return IsOpen() ? Current().Saving() : PreferenceStore::SavingStatus{};
}

}  // namespace platform
