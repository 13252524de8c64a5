// The player-record loader and its repair against any stored text. Whatever is stored, the record
// read back owns its active cannon, and that cannon is in the catalogue; a text that had to be
// repaired is kept, byte for byte, under the backup key; and the repair settles: a second read
// finds nothing to repair, changes nothing and yields the same record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ScratchStore.h"
#include "flow/DatabaseHelper.h"
#include "platform/PreferenceStore.h"

namespace {

using skyvolley::DatabaseHelper;
using skyvolley::UserModel;

const std::vector<int> kCatalogue = {1, 2, 3, 4, 5, 6, 7, 8};

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::OpenScratchStore();
    DatabaseHelper::SetCannonCatalogue(kCatalogue);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Require(platform::Prefs::DeleteAll());
    Require(platform::Prefs::SetString(DatabaseHelper::kUserModelKey, text));

    const std::optional<UserModel> first = DatabaseHelper::GetUserModel();
    if (text.empty()) {
        Require(!first.has_value());
        return 0;
    }
    Require(first.has_value());
    Require(Contains(first->HaveCannons, first->ActiveCannon));
    Require(Contains(kCatalogue, first->ActiveCannon));
    Require(first->SoundMusic >= 0.0f && first->SoundMusic <= 1.0f);
    Require(first->SoundEffect >= 0.0f && first->SoundEffect <= 1.0f);

    const std::string stored = platform::Prefs::GetString(DatabaseHelper::kUserModelKey);
    const bool repaired = stored != text;
    const std::string backup = platform::Prefs::GetString(DatabaseHelper::kUnreadableBackupKey);
    Require(repaired ? backup == text
                     : !platform::Prefs::HasKey(DatabaseHelper::kUnreadableBackupKey));

    const std::optional<UserModel> second = DatabaseHelper::GetUserModel();
    Require(second == first);
    Require(platform::Prefs::GetString(DatabaseHelper::kUserModelKey) == stored);
    Require(!platform::Prefs::HasKey(std::string(DatabaseHelper::kUnreadableBackupKey) + ".2"));
    return 0;
}
