#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The tables the local stand-ins of the outside services keep their state in (the game
// service's profile and scores, the scheduled reminders, the review flow's rating), inside the
// preference store's file but on a connection of their own. A file that cannot be opened falls
// back to memory, so a service never fails the game; the reason goes to the debug log.
class ServiceDatabase {
  public:
    using Value = std::variant<std::int64_t, double, std::string>;
    using Row = std::vector<Value>;

    // The file of the current preference store (memory when it has none).
    static std::unique_ptr<ServiceDatabase> OpenBesidePrefs();
    static std::unique_ptr<ServiceDatabase> Open(const std::filesystem::path& file);
    static std::unique_ptr<ServiceDatabase> OpenInMemory();
    ~ServiceDatabase();
    ServiceDatabase(const ServiceDatabase&) = delete;
    ServiceDatabase& operator=(const ServiceDatabase&) = delete;

    // Runs one statement with ?1, ?2, ... bound to `parameters`; false (logged) on failure.
    bool Execute(std::string_view sql, const std::vector<Value>& parameters = {});
    // The rows of one query; empty (logged) on failure.
    std::vector<Row> Query(std::string_view sql, const std::vector<Value>& parameters = {}) const;
    std::int64_t LastInsertId() const;

    struct SqlHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view sql) const {
            return std::hash<std::string_view>{}(sql);
        }
    };
    // Compiled statements by their text, kept for the connection's life.
    using StatementCache = std::unordered_map<std::string, sqlite3_stmt*, SqlHash, std::equal_to<>>;

    static std::int64_t Int(const Value& value);
    static std::string Text(const Value& value);

  private:
    explicit ServiceDatabase(sqlite3* db) : db_(db) {}
    static std::unique_ptr<ServiceDatabase> OpenNamed(const std::string& name);

    sqlite3* db_;
    mutable StatementCache statements_;
};

}  // namespace platform
