#pragma once

#include <array>
#include <string_view>

namespace skyvolley {

// The coins and gems that play has credited to the record since the game in progress was last
// stored. A game closed in the middle of a volley goes on from its last round change, and the
// blocks and chests of that round pay again as they are played again; so while such a run is on
// offer, what they paid the first time is held back from the record, and it is the player's again
// if the run is dropped instead of continued. The tally lives under one key of the store, written
// in the same transaction as each credit, so a kill never leaves one without the other.
class RunCredits {
  public:
    RunCredits() = delete;

    static constexpr std::string_view kKey = "SavedRun.credited";
    static constexpr int kCoin = 0;  // the kinds: coins, then gems 1 to 4
    static constexpr int kKinds = 5;

    struct Tally {
        std::array<int, kKinds> amounts{};
        bool held = false;  // taken back from the record, waiting for the run to be replayed
    };

    // Credits `amount` (negative takes back) of `kind` to the record and counts it, in one
    // transaction. False for a kind outside 0 to 4, which credits nothing.
    static bool Credit(int kind, int amount);
    // The game was stored, or continued from what was stored: what came before is no longer to
    // be paid again. Joins the caller's transaction.
    static void Settle();
    // A run is on offer: takes back from the record what its replay will pay again (no more of
    // a kind than the record holds). Once only, however often the run is offered. Returns
    // whether the record changed.
    static bool HoldBack();
    // The offer is gone without the run being continued: what was held back goes back to the
    // record, and the tally goes. Joins the caller's transaction. Returns whether the record
    // changed.
    static bool GiveBack();

    // What the store holds; an unreadable tally counts as empty (and says so in the debug log).
    static Tally Read();
};

}  // namespace skyvolley
