#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace platform {

// Localized texts. Each table is one JSON file under <assets>/strings/, named after the table
// ("UI.json" holds table "UI"); it maps every entry name to its texts by language code:
//   { "UIBest": { "en": "Best", "tr": "En İyi" }, ... }
// Every entry must have an English text; that is what a missing translation falls back to.
class Localization {
  public:
    struct LoadResult {
        bool ok = false;
        std::string error;  // what is wrong and where, when !ok

        explicit operator bool() const { return ok; }
    };

    static constexpr std::string_view kEnglish = "en";
    static constexpr std::string_view kTurkish = "tr";

    // Reads every table under assetsDir/strings. Either all tables load and replace the ones
    // held before, or nothing changes and the error names the file and the fault.
    LoadResult Load(const std::filesystem::path& assetsDir);

    void SetLanguage(std::string_view language) { language_ = language; }
    const std::string& Language() const { return language_; }

    // The entry's text in the current language, else its English text, else the entry name
    // itself so that a missing text shows up on screen instead of a blank. Each miss is noted
    // once in the debug log.
    std::string Get(std::string_view table, std::string_view entry) const;

    // The language the game starts in: the player's preferred locales as SDL reports them,
    // else the LC_ALL, LC_MESSAGES and LANG environment variables.
    static std::string DetectSystemLanguage();

    // The first of the given locale names ("tr_TR.UTF-8", "tr-TR", "en", "C") that the game
    // has texts for decides: "tr" for Turkish, "en" for English and for anything else.
    static std::string LanguageForLocales(std::span<const std::string> localeNames);

  private:
    // table -> entry -> language -> text
    using Texts = std::map<std::string, std::string, std::less<>>;
    using Table = std::map<std::string, Texts, std::less<>>;
    using Tables = std::map<std::string, Table, std::less<>>;

    void ReportMissOnce(std::string_view table, std::string_view entry,
                        std::string_view what) const;

    Tables tables_;
    std::string language_{kEnglish};
    mutable std::set<std::tuple<std::string, std::string, std::string>> reportedMisses_;
};

}  // namespace platform
