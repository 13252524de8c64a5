#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A table of rows of its own inside a preference store's file, for records that are appended
// one by one and read back in order (the analytics events). It works on a connection of its
// own, so it may live on another thread than the store: one instance per thread. Each row is
// committed when Append returns (a commit in the write-ahead log, as the store's own writes);
// while another connection holds the file, setting up waits setupWaitMs for it and Append
// writeWaitMs, after which the row is reported as not stored.
class StoreTable {
  public:
    enum class ColumnType { Text, Integer, Real };
    struct Column {
        std::string name;  // letters, digits and '_', not starting with a digit
        ColumnType type = ColumnType::Text;
        bool nullable = false;
    };
    // No value (a nullable column's NULL), a whole number, a real number or a text.
    using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
    using Row = std::vector<Value>;

    struct Options {
        int setupWaitMs = 0;
        int writeWaitMs = 0;
        // Only the newest rows are kept, this many (0: all); older ones go as new ones come,
        // in the statement that adds them, so the file stops growing.
        std::size_t keepLast = 0;
    };

    // Opens the existing store file (never creating one: the table belongs in the store's own
    // file) and makes sure the table is there with those columns after its own row id. Null
    // with `error` set when the file cannot be opened, a name is not a plain identifier, or
    // the table cannot be created or has other columns.
    static std::unique_ptr<StoreTable> Open(const std::filesystem::path& file,
                                            std::string_view table, std::vector<Column> columns,
                                            const Options& options, std::string& error);
    ~StoreTable();
    StoreTable(const StoreTable&) = delete;
    StoreTable& operator=(const StoreTable&) = delete;

    // One value per column, in their order; false with `error` set when it was not stored.
    bool Append(const Row& row, std::string& error);
    // Every row, oldest first; empty with `error` set when they cannot be read.
    std::vector<Row> ReadAll(std::string& error) const;

    const std::filesystem::path& File() const;

  private:
    struct Connection;
    explicit StoreTable(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
};

}  // namespace platform
