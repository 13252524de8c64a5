/*
 * Reads a folder of JSON string tables into nested maps and answers text lookups from them. Load
 * collects a complete new set through ReadTable, which refuses an entry without English text, and
 * replaces the held tables only at the end. Get depends on that refusal when it falls back to
 * English. Misses are remembered per table, entry and language until the next successful load.
 * Language detection stands apart: it returns a code and does not change the current language.
 */
#include "platform/Localization.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// An empty error means success. After a failure entries may still hold what was read before the
// fault, so error has to be checked first.
struct TableRead {
    std::string error;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> entries;
};

std::string Describe(const fs::path& file) {
    return "string table " + file.string();
}

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the reader needs
// only the line, column and fault that follow.
std::string WithoutExceptionTag(std::string_view message) {
    if (message.starts_with('[')) {
        if (const auto close = message.find("] "); close != std::string_view::npos) {
            message.remove_prefix(close + 2);
        }
    }
    return std::string(message);
}

// Checks the shape of one table file as it is read: an object of entries, each an object of
// language codes to strings, each with an English text.
TableRead ReadTable(const fs::path& file) {
    TableRead read;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        read.error = Describe(file) + ": cannot be opened";
        return read;
    }
    Json root;
    try {
        root = Json::parse(stream);
    } catch (const Json::parse_error& parseError) {
        read.error = Describe(file) + ": not valid JSON: " + WithoutExceptionTag(parseError.what());
        return read;
    }
    if (!root.is_object()) {
        read.error = Describe(file) + ": expected an object of entries";
        return read;
    }
    for (const auto& [entryName, texts] : root.items()) {
        if (!texts.is_object()) {
            read.error =
                Describe(file) + ": entry \"" + entryName + "\" must map language codes to texts";
            return read;
        }
        // Creates the entry even when it has no texts, so an empty object still reaches the
        // English check below and is refused.
        auto& entry = read.entries[entryName];
        for (const auto& [language, text] : texts.items()) {
            if (!text.is_string()) {
                read.error = Describe(file) + ": entry \"" + entryName + "\", language \"" +
                             language + "\": the text must be a string";
                return read;
            }
            entry[language] = text.get<std::string>();
        }
        if (!entry.contains(Localization::kEnglish)) {
            read.error = Describe(file) + ": entry \"" + entryName + "\" has no English (\"" +
                         std::string(Localization::kEnglish) + "\") text";
            return read;
        }
    }
    return read;
}

// "tr_TR.UTF-8", "tr-TR", "TR" -> "tr"; "C" and "POSIX" name no language.
std::string LanguagePart(std::string_view localeName) {
    // Without a separator end is npos and the whole name is kept, so "C" becomes "c", which
    // LanguageForLocales matches to nothing.
    const auto end = localeName.find_first_of("_-.@");
    std::string language(localeName.substr(0, end));
    for (char& c : language) {
        // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return language;
}

std::vector<std::string> PreferredLocalesFromSdl() {
    std::vector<std::string> names;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        return names;
    }
    // The array ends at an entry with a null language. The names are copied into strings because
    // SDL_free releases the array.
    for (const SDL_Locale* locale = locales; locale->language != nullptr; ++locale) {
        names.emplace_back(locale->language);
    }
    SDL_free(locales);
    return names;
}

std::vector<std::string> PreferredLocalesFromEnvironment() {
    std::vector<std::string> names;
    // The order is the priority, since LanguageForLocales takes the first name it knows. With
    // LC_ALL=C and LANG=tr_TR.UTF-8, "c" is passed over and the result is "tr".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            names.emplace_back(value);
        }
    }
    return names;
}

}  // namespace

Localization::LoadResult Localization::Load(const fs::path& assetsDir) {
    const fs::path stringsDir = assetsDir / "strings";
    std::error_code error;
    // With the error_code overload a missing folder becomes a LoadResult instead of an exception.
    fs::directory_iterator files(stringsDir, error);
    if (error) {
        return {false,
                "string tables: cannot read " + stringsDir.string() + ": " + error.message()};
    }
    Tables loaded;
    for (const fs::directory_entry& file : files) {
        // The comparison is case-sensitive: "UI.JSON" is skipped.
        if (file.path().extension() != ".json") {
            continue;
        }
        TableRead read = ReadTable(file.path());
        if (!read.error.empty()) {
            return {false, read.error};
        }
        loaded[file.path().stem().string()] = std::move(read.entries);
    }
    if (loaded.empty()) {
        return {false, "string tables: no .json table in " + stringsDir.string()};
    }
    // No member is touched before this point, which is what keeps the old tables after a failure.
    // Recorded misses are dropped because they describe the old tables; a text still absent is
    // logged again.
    tables_ = std::move(loaded);
    reportedMisses_.clear();
    return {true, {}};
}

std::string Localization::Get(std::string_view table, std::string_view entry) const {
    const auto tableIt = tables_.find(table);
    const Texts* texts = nullptr;
    if (tableIt != tables_.end()) {
        const auto entryIt = tableIt->second.find(entry);
        if (entryIt != tableIt->second.end()) {
            texts = &entryIt->second;
        }
    }
    // Null for an unknown table as well as for an unknown entry in a known one.
    if (texts == nullptr) {
        ReportMissOnce(table, entry, "no such entry, showing its name");
        return std::string(entry);
    }
    if (const auto text = texts->find(language_); text != texts->end()) {
        return text->second;
    }
    ReportMissOnce(table, entry, "no \"" + language_ + "\" text, showing English");
    // Needs no end() check, because ReadTable lets no entry through without this key.
    return texts->find(kEnglish)->second;
}

void Localization::ReportMissOnce(std::string_view table, std::string_view entry,
                                  std::string_view what) const {
    // The language is part of the key, so an entry missing in two languages is logged once for
    // each.
    auto key = std::make_tuple(std::string(table), std::string(entry), language_);
    if (!reportedMisses_.insert(std::move(key)).second) {
        return;
    }
    Log::Line("Localization: " + std::string(table) + "/" + std::string(entry) + ": " +
              std::string(what));
}

std::string Localization::DetectSystemLanguage() {
    std::vector<std::string> names = PreferredLocalesFromSdl();
    // The environment counts only when SDL gives no names at all. If SDL reports just "de", the
    // result is English whatever LANG says.
    if (names.empty()) {
        names = PreferredLocalesFromEnvironment();
    }
    return LanguageForLocales(names);
}

std::string Localization::LanguageForLocales(std::span<const std::string> localeNames) {
    for (const std::string& name : localeNames) {
        const std::string language = LanguagePart(name);
        if (language == kTurkish || language == kEnglish) {
            return language;
        }
    }
    return std::string(kEnglish);
}

}  // namespace platform
