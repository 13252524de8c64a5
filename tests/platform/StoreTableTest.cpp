/*
 * Checks a typed table that lives in the same SQLite file as the preference store: rows come back
 * in order, old ones are dropped on request, and names that could alter the SQL are refused. Rows
 * go in through Append and come back through ReadAll, in one case over a second connection to the
 * file. A raw SQLite connection reads the schema version on the side, which shows whether an Open
 * rewrote the schema. Each test makes its TempPrefs first, because Open expects a file that
 * already exists.
 */
#include "platform/StoreTable.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "platform/TempPrefs.h"

namespace {

using platform::StoreTable;
using Row = StoreTable::Row;

// The flag is true for "count" alone, the column in which a null is stored below.
std::vector<StoreTable::Column> Columns() {
    return {{"label", StoreTable::ColumnType::Text, false},
            {"count", StoreTable::ColumnType::Integer, true},
            {"at", StoreTable::ColumnType::Real, false}};
}

TEST(StoreTableTest, RowsComeBackInOrderWithTheirNulls) {
    test_support::TempPrefs prefs;
    std::string error;
    auto table = StoreTable::Open(prefs.File(), "marks", Columns(), {}, error);
    ASSERT_NE(table, nullptr) << error;
    ASSERT_TRUE(table->Append({std::string("first"), std::int64_t{3}, 0.5}, error)) << error;
    // The text holds both kinds of quote, which would break a statement that had the value pasted
    // into it.
    ASSERT_TRUE(table->Append({std::string("it's \"quoted\""), std::monostate{}, 1.25}, error));
    // One value for three columns is refused. The row count of 2 further down also proves that
    // nothing of it was stored.
    EXPECT_FALSE(table->Append({std::string("short")}, error));

    // Another connection, as a second thread would have, sees both.
    auto other = StoreTable::Open(prefs.File(), "marks", Columns(), {}, error);
    ASSERT_NE(other, nullptr) << error;
    const std::vector<Row> rows = other->ReadAll(error);
    ASSERT_EQ(rows.size(), 2u) << error;
    // Row equality compares the type held as well as the value, so a null that came back as 0
    // would fail here.
    EXPECT_EQ(rows[0], (Row{std::string("first"), std::int64_t{3}, 0.5}));
    EXPECT_EQ(rows[1], (Row{std::string("it's \"quoted\""), std::monostate{}, 1.25}));
}

TEST(StoreTableTest, KeepsOnlyTheNewestRowsWhenAsked) {
    test_support::TempPrefs prefs;
    std::string error;
    StoreTable::Options options;
    options.keepLast = 2;
    auto table = StoreTable::Open(prefs.File(), "marks", Columns(), options, error);
    ASSERT_NE(table, nullptr) << error;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(table->Append({std::to_string(i), std::int64_t{i}, 0.0}, error)) << error;
    }
    const std::vector<Row> rows = table->ReadAll(error);
    // Of the rows 0 to 4 the last two stay, oldest first. The size is asserted because the lines
    // below index into the rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), "3");
    EXPECT_EQ(std::get<std::string>(rows[1][0]), "4");
}

// SQLite raises this number whenever the schema changes, so two equal readings mean nothing was
// rewritten in between. A failure at any step gives -1.
std::int64_t SchemaVersion(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    std::int64_t version = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        version = sqlite3_column_int64(query, 0);
    }
    // Both calls accept null, so they also serve when an earlier step failed. The statement has to
    // go first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(query);
    sqlite3_close(db);
    return version;
}

// Five is more than the limits of 2 and 3 used below, so with those the result is the limit
// itself, whatever the table held before.
std::size_t RowsKeptAfterFiveMore(StoreTable& table) {
    std::string error;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(table.Append({std::to_string(i), std::int64_t{i}, 0.0}, error)) << error;
    }
    return table.ReadAll(error).size();
}

// Each change of the schema makes every connection to the file compile its statements again,
// so opening the table as it already is changes nothing; a new number of rows to keep still
// takes effect.
TEST(StoreTableTest, OpeningAgainRewritesTheSchemaOnlyForANewNumberOfRowsToKeep) {
    test_support::TempPrefs prefs;
    std::string error;
    StoreTable::Options options;
    options.keepLast = 2;
    auto first = StoreTable::Open(prefs.File(), "marks", Columns(), options, error);
    ASSERT_NE(first, nullptr) << error;
    const std::int64_t created = SchemaVersion(prefs.File());

    auto again = StoreTable::Open(prefs.File(), "marks", Columns(), options, error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(SchemaVersion(prefs.File()), created);
    EXPECT_EQ(RowsKeptAfterFiveMore(*again), 2u);

    options.keepLast = 3;
    auto more = StoreTable::Open(prefs.File(), "marks", Columns(), options, error);
    ASSERT_NE(more, nullptr) << error;
    // The first version still serves for comparison, since the second Open left it unchanged.
    EXPECT_NE(SchemaVersion(prefs.File()), created);
    EXPECT_EQ(RowsKeptAfterFiveMore(*more), 3u);

    options.keepLast = 0;
    auto all = StoreTable::Open(prefs.File(), "marks", Columns(), options, error);
    ASSERT_NE(all, nullptr) << error;
    // Zero means no limit: the 3 rows kept so far stay and 5 join them.
    EXPECT_EQ(RowsKeptAfterFiveMore(*all), 8u);
}

// The names go into the SQL text, so anything but a plain identifier is refused.
TEST(StoreTableTest, RefusesNamesThatAreNotPlainIdentifiers) {
    test_support::TempPrefs prefs;
    // In turn: a second statement in the table name, a column name that closes the column list, an
    // empty name and a leading digit.
    const std::pair<std::string, std::string> cases[] = {{"marks; DROP TABLE prefs", "label"},
                                                         {"marks", "label TEXT); --"},
                                                         {"", "label"},
                                                         {"9marks", "label"}};
    for (const auto& [table, column] : cases) {
        std::string error;
        EXPECT_EQ(StoreTable::Open(prefs.File(), table,
                                   {{column, StoreTable::ColumnType::Text, false}}, {}, error),
                  nullptr)
            << table << " / " << column;
        EXPECT_NE(error.find("plain names"), std::string::npos) << error;
    }
    std::string error;
    // A missing file is an error and is not created, with a message that differs from the one for
    // bad names.
    EXPECT_EQ(StoreTable::Open(prefs.Dir() / "missing.sqlite", "marks", Columns(), {}, error),
              nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
