/*
 * Tests the text tables and the choice of language, using both the shipped strings and small
 * tables written to a temporary folder. A test loads a folder, sets a language and looks texts up
 * by table and entry name, while a log sink gathers the lines that missing texts produce. The sink
 * is shared by the whole process, so a scoped object installs it and clears it again. Other tests
 * feed in bad tables, which must leave the earlier texts usable, and locale names or environment
 * variables from which a language is picked.
 */
#include "platform/Localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WebSkips.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using platform::Localization;

const fs::path kAssets = SKYVOLLEY_ASSETS_DIR;

// A throw-away assets folder with the table files a test writes into it.
class ScratchAssets {
  public:
    ScratchAssets() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "skyvolley-l10n-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(root_ / "strings");
    }
    ~ScratchAssets() {
        // With an error code, remove_all reports a failed delete instead of throwing; an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    void Write(const std::string& fileName, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test calls Load.
        std::ofstream(root_ / "strings" / fileName, std::ios::binary) << text;
    }
    const fs::path& Root() const { return root_; }

  private:
    fs::path root_;
};

// Collects the debug lines logged while it lives.
class LoggedLines {
  public:
    LoggedLines() {
        // The sink keeps a pointer to this object, so it has to be cleared before the object dies.
        // The view is copied into a string because the vector outlives the call.
        platform::Log::SetSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // This installs an empty sink and not the previous one, so with two nested collectors the
    // outer one would stop receiving lines.
    ~LoggedLines() { platform::Log::SetSink({}); }
    std::vector<std::string> lines;
};

const std::vector<std::string> kUiEntries = {"UIBest", "UIClose",   "UISelect",    "UISureSelect",
                                             "UIBuy",  "UISureBuy", "UINoResource"};

TEST(LocalizationTest, ShippedUiTableHasEveryEntryInBothLanguages) {
    std::ifstream file(kAssets / "strings" / "UI.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    for (const std::string& entry : kUiEntries) {
        for (const char* language : {"en", "tr"}) {
            // These are assertions because indexing a const json object with a missing key is
            // undefined behaviour.
            ASSERT_TRUE(table.contains(entry)) << entry;
            ASSERT_TRUE(table[entry].contains(language)) << entry << " " << language;
            EXPECT_FALSE(table[entry][language].get<std::string>().empty())
                << entry << " " << language;
        }
    }

    Localization strings;
    const Localization::LoadResult loaded = strings.Load(kAssets);
    ASSERT_TRUE(loaded) << loaded.error;
    // Collecting starts after Load, so the list holds only what the lookups log.
    LoggedLines logged;
    EXPECT_EQ(strings.Get("UI", "UIBest"), "Best");
    strings.SetLanguage("tr");
    EXPECT_EQ(strings.Get("UI", "UIBest"), "En İyi");
    for (const std::string& entry : kUiEntries) {
        EXPECT_NE(strings.Get("UI", entry), entry);
    }
    // Falling back to English is logged too, so an empty log shows that the Turkish lookups found
    // Turkish texts.
    EXPECT_TRUE(logged.lines.empty());
}

TEST(LocalizationTest, MissingTranslationFallsBackToEnglishThenToTheEntryName) {
    ScratchAssets assets;
    assets.Write("UI.json",
                 R"({"Only": {"en": "Only English"}, "Both": {"en": "Yes", "tr": "Evet"}})");
    Localization strings;
    ASSERT_TRUE(strings.Load(assets.Root()));
    strings.SetLanguage("tr");
    LoggedLines logged;

    EXPECT_EQ(strings.Get("UI", "Both"), "Evet");
    EXPECT_EQ(strings.Get("UI", "Only"), "Only English");
    // The second lookup of the same missing text must add no line, which is why five lookups give
    // three lines below.
    EXPECT_EQ(strings.Get("UI", "Only"), "Only English");
    EXPECT_EQ(strings.Get("UI", "Nowhere"), "Nowhere");
    EXPECT_EQ(strings.Get("NoTable", "UIBest"), "UIBest");

    // One line per missing text, not one per lookup: lookups can come every frame.
    ASSERT_EQ(logged.lines.size(), 3u);
    EXPECT_NE(logged.lines[0].find("UI/Only"), std::string::npos);
    EXPECT_NE(logged.lines[1].find("UI/Nowhere"), std::string::npos);
    EXPECT_NE(logged.lines[2].find("NoTable/UIBest"), std::string::npos);
}

struct BadTable {
    const char* name;
    std::optional<std::string> text;  // none: no strings folder at all
    // A fragment of the message, searched for anywhere in the error, so the rest of the wording
    // may change.
    std::string expectedInError;
};

class LocalizationBadTableTest : public ::testing::TestWithParam<BadTable> {};

TEST_P(LocalizationBadTableTest, BadFileGivesClearErrorAndKeepsLoadedTexts) {
    const BadTable& bad = GetParam();
    Localization strings;
    // The good tables go in first, so that the failed load afterwards has texts it could wrongly
    // throw away.
    ASSERT_TRUE(strings.Load(kAssets));

    ScratchAssets assets;
    if (bad.text) {
        assets.Write("UI.json", *bad.text);
    } else {
        // The ScratchAssets constructor has already made the folder, so this case has to remove
        // it.
        fs::remove_all(assets.Root() / "strings");
    }
    const Localization::LoadResult result = strings.Load(assets.Root());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(bad.expectedInError), std::string::npos) << result.error;
    EXPECT_EQ(strings.Get("UI", "UIBest"), "Best");
}

// The name of each case becomes part of the test name, so it must be unique and use only letters,
// digits and underscores. The invalid UTF-8 case is an ordinary literal because a raw string would
// keep \xff as four characters.
INSTANTIATE_TEST_SUITE_P(
    Files, LocalizationBadTableTest,
    ::testing::Values(
        BadTable{"NotJson", R"({"UIBest": {"en": "Best",})", "UI.json: not valid JSON: "},
        BadTable{"NotAnObject", R"(["Best"])", "expected an object of entries"},
        BadTable{"EntryNotAnObject", R"({"UIBest": "Best"})", "entry \"UIBest\" must map"},
        BadTable{"TextNotAString", R"({"UIBest": {"en": 5}})", "\"UIBest\", language \"en\""},
        BadTable{"NoEnglish", R"({"UIBest": {"tr": "En İyi"}})", "\"UIBest\" has no English"},
        BadTable{"InvalidUtf8", "{\"UIBest\": {\"en\": \"B\xff\"}}", "not valid JSON"},
        BadTable{"NoStringsFolder", std::nullopt, "cannot read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalizationTest, LanguageFollowsTheFirstLocaleWithTexts) {
    struct Case {
        std::vector<std::string> locales;
        std::string language;
    };
    // The order of the list is the order of preference: German has no texts, so de_DE, tr_TR gives
    // Turkish, while en_GB, tr_TR stops at English. The entry "try" shows that the language part
    // must match as a whole and not by its first two letters.
    const std::vector<Case> cases = {
        {{"tr_TR.UTF-8"}, "tr"},
        {{"tr-TR"}, "tr"},
        {{"TR"}, "tr"},
        {{"tr"}, "tr"},
        {{"en_US.UTF-8"}, "en"},
        {{"de_DE", "tr_TR"}, "tr"},
        {{"en_GB", "tr_TR"}, "en"},
        {{"C"}, "en"},
        {{}, "en"},
        {{"try"}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localization::LanguageForLocales(c.locales), c.language)
            << (c.locales.empty() ? "(none)" : c.locales.front());
    }
}

TEST(LocalizationTest, DetectsTurkishFromTheEnvironment) {
    SKIP_IN_WEB_BUILD("in a page the languages come from the browser, not from LANG");
    // SDL reads LANG and LANGUAGE on Linux; the test sets both and puts them back afterwards.
    struct SavedVariable {
        const char* name;
        // Empty means the variable was not set at all, which is different from being set to an
        // empty string.
        std::optional<std::string> value;
    };
    std::vector<SavedVariable> saved;
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        const char* value = std::getenv(name);
        // The value is copied before unsetenv, since the pointer from getenv may not stay valid
        // once the environment changes.
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        unsetenv(name);
    }
    setenv("LANG", "tr_TR.UTF-8", 1);
    // A failed EXPECT lets the test run on, so the loop that restores the variables is still
    // reached; an ASSERT would return before it.
    EXPECT_EQ(Localization::DetectSystemLanguage(), "tr");
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Localization::DetectSystemLanguage(), "en");
    for (const SavedVariable& variable : saved) {
        if (variable.value) {
            setenv(variable.name, variable.value->c_str(), 1);
        } else {
            unsetenv(variable.name);
        }
    }
}

}  // namespace
