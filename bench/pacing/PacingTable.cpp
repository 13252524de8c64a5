// How long volleys take to come back, in game seconds from the lift that fires a volley to the
// round change that ends it: for a player firing at random angles (with the balls the game
// gives, and again with every volley held at 5, 10 and 20 balls), and for the built-in bot by
// the size of its volleys. Any change to the ball's material, the gravity, the walls or the
// slots can be checked against the table this prints.
//
//   pacing-table [--volleys N] [--games N] [--seeds A,B,...] [--content FILE]
//
// Defaults: 2000 random volleys (and a quarter of that at each held size) and 200 bot games,
// shared out over the seeds 1 to 8, on the game's own content file; --content plays another
// one (a tuning under trial).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Bot.h"
#include "app/GameScene.h"
#include "app/HeadlessRunner.h"
#include "flow/GameManager.h"
#include "platform/Json.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"

#include "HeadlessSession.h"

namespace {

using bench_support::HeadlessSession;
using skyvolley::HeadlessRunner;

struct Options {
    int volleys = 2000;
    int games = 200;
    std::vector<std::uint64_t> seeds{1, 2, 3, 4, 5, 6, 7, 8};
    std::string content;  // the game's own when empty
};

struct Volley {
    double seconds = 0.0;
    int balls = 1;
};

// ---- the figures ----

double Quantile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) {
        return 0.0;
    }
    // The nearest rank: the smallest value with at least that share of the values at or below it.
    const auto rank = static_cast<std::size_t>(
        std::max(1.0, std::ceil(share * static_cast<double>(sorted.size()))));
    return sorted[std::min(rank, sorted.size()) - 1];
}

double ShareOver(const std::vector<double>& sorted, double limit) {
    if (sorted.empty()) {
        return 0.0;
    }
    const auto over =
        std::count_if(sorted.begin(), sorted.end(), [&](double s) { return s > limit; });
    return 100.0 * static_cast<double>(over) / static_cast<double>(sorted.size());
}

void PrintHeader() {
    std::printf("%-22s %7s %8s %8s %8s %8s %7s %7s\n", "", "volleys", "median", "p90", "p99",
                "longest", ">10 s", ">20 s");
}

void PrintRow(const std::string& label, std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    if (seconds.empty()) {
        std::printf("%-22s %7d %8s\n", label.c_str(), 0, "-");
        return;
    }
    std::printf("%-22s %7zu %7.2fs %7.2fs %7.2fs %7.2fs %6.1f%% %6.1f%%\n", label.c_str(),
                seconds.size(), Quantile(seconds, 0.5), Quantile(seconds, 0.9),
                Quantile(seconds, 0.99), seconds.back(), ShareOver(seconds, 10.0),
                ShareOver(seconds, 20.0));
}

// ---- the random player, through the runner's own commands ----

platform::Json Command(HeadlessSession& session, const std::string& line) {
    const std::optional<std::string> reply = session.runner().Execute(line);
    if (!reply) {
        throw std::runtime_error(line + ": no reply");
    }
    return platform::Json::parse(*reply);
}

bool EndScreenShown(HeadlessSession& session) {
    const platform::GameObject* panel = session.game().gameManager->endPanel;
    return panel != nullptr && panel->activeInHierarchy();
}

// A lost game's interstitial covers the game and holds its frames; it can be closed once its
// first seconds have run. Any other service screen that comes up is closed too.
void CloseServiceScreens(HeadlessSession& session) {
    constexpr int kMostTries = 400;  // 100 s of the screen's own time
    for (int tries = 0; session.game().ServiceScreenShowing(); ++tries) {
        if (tries == kMostTries) {
            throw std::runtime_error("a service screen never let itself be closed");
        }
        bool closed = false;
        for (const char* close : {"tap AdClose", "tap ServiceClose", "tap RateNotNow"}) {
            if (Command(session, close)["ok"].get<bool>()) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            session.Expect("wait 0.25");
        }
    }
}

// After a loss: the interstitial, then the end screen, then a new game.
void StartAfterTheLoss(HeadlessSession& session) {
    constexpr int kMostWaits = 40;
    for (int waits = 0; !EndScreenShown(session); ++waits) {
        if (waits == kMostWaits) {
            throw std::runtime_error("a lost game never showed its end screen");
        }
        CloseServiceScreens(session);
        session.Expect("wait 0.25");
    }
}

void StartGame(HeadlessSession& session) {
    if (EndScreenShown(session)) {
        session.Expect("tap RestartButton");
    }
    session.Expect("tap StartButton");
    session.Expect("wait 1");
}

// Holds the next volley at `balls` (0: as many as the game gives): the counters the round
// change would set.
void HoldVolleySize(skyvolley::GameScene& game, int balls) {
    if (balls <= 0) {
        return;
    }
    skyvolley::Control& control = *game.control;
    control.countOfBalls = balls;
    control.UpdateBalls();
    control.UpdateBallCounterText();
}

std::vector<double> RandomVolleys(const skyvolley::GameContent& content, std::uint64_t seed,
                                  int volleys, int balls = 0) {
    HeadlessSession session(seed, content);
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> angle(110.0, 250.0);
    std::vector<double> seconds;
    StartGame(session);
    while (static_cast<int>(seconds.size()) < volleys) {
        char shot[32];
        std::snprintf(shot, sizeof shot, "shoot %.2f", angle(random));
        if (session.game().control->canShoot) {
            HoldVolleySize(session.game(), balls);
        }
        if (!Command(session, shot)["ok"].get<bool>()) {
            // The round has not opened yet (the rows are still rising), or a loss is showing
            // its interstitial.
            CloseServiceScreens(session);
            session.Expect("wait 0.25");
            if (EndScreenShown(session)) {
                StartGame(session);
            }
            continue;
        }
        const platform::Json round = Command(session, "round");
        if (!round["ok"].get<bool>()) {
            throw std::runtime_error("a random volley never came back: " + round.dump());
        }
        seconds.push_back(round["seconds"].get<double>());
        // A loss ends the volley's round with the lost game's interstitial ("ad"), or with the
        // end screen where no interstitial comes.
        if (round["result"] == "end" || round["result"] == "ad") {
            StartAfterTheLoss(session);
            StartGame(session);
        }
    }
    return seconds;
}

// ---- the bot, watched frame by frame ----

// From the frame in which a volley is fired to the round change that ends it.
class VolleyClock {
  public:
    explicit VolleyClock(skyvolley::GameScene& game) : game_(game) {}

    void AfterFrame(std::vector<Volley>& out) {
        const skyvolley::Control& control = *game_.control;
        const int round = game_.objectDestroyer->roundCounterer;
        const double now = game_.scene().time().time();
        if (firing_ && round != round_) {
            out.push_back({now - firedAt_, balls_});
            firing_ = false;
        }
        if (!firing_ && wasOpen_ && !control.canShoot &&
            control.tempBallCount < control.totalBallCount && game_.gameManager->gameStart &&
            !game_.gameManager->gameIsOver) {
            firing_ = true;
            firedAt_ = now;
            balls_ = control.totalBallCount;
        }
        if (!game_.gameManager->gameStart) {
            firing_ = false;
        }
        wasOpen_ = control.canShoot;
        round_ = round;
    }

  private:
    skyvolley::GameScene& game_;
    bool firing_ = false;
    double firedAt_ = 0.0;
    int balls_ = 1;
    int round_ = 0;
    bool wasOpen_ = false;
};

struct BotPlay {
    std::vector<Volley> volleys;
    int games = 0;
    int gamesWithALongRound = 0;  // a round change more than 10 s after the one before
    int rounds = 0;
};

BotPlay BotVolleys(const skyvolley::GameContent& content, std::uint64_t seed, int games) {
    HeadlessSession session(seed, content);
    skyvolley::Bot bot(session.game(), games, HeadlessRunner::kFrameSeconds);
    VolleyClock clock(session.game());
    BotPlay play;
    while (!bot.finished()) {
        bot.BeforeFrame();
        session.game().Frame(HeadlessRunner::kFrameSeconds);
        clock.AfterFrame(play.volleys);
    }
    for (const skyvolley::Bot::GameResult& game : bot.results()) {
        ++play.games;
        play.rounds += game.rounds;
        play.gamesWithALongRound += game.longestRound > 10.0 ? 1 : 0;
    }
    return play;
}

// ---- the command line ----

std::optional<int> Count(std::string_view text) {
    char* end = nullptr;
    const std::string copy(text);
    const long value = std::strtol(copy.c_str(), &end, 10);
    if (end == copy.c_str() || *end != '\0' || value < 0 || value > 1'000'000) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (flag == "--volleys" || flag == "--games") {
            const std::optional<int> count = Count(value);
            if (!count) {
                return std::nullopt;
            }
            (flag == "--volleys" ? options.volleys : options.games) = *count;
        } else if (flag == "--content") {
            options.content = value;
        } else if (flag == "--seeds") {
            options.seeds.clear();
            std::stringstream list{std::string(value)};
            std::string seed;
            while (std::getline(list, seed, ',')) {
                const std::optional<int> number = Count(seed);
                if (!number) {
                    return std::nullopt;
                }
                options.seeds.push_back(static_cast<std::uint64_t>(*number));
            }
            if (options.seeds.empty()) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// An even share of the total for each seed, the first ones taking the remainder.
int ShareOf(int total, std::size_t index, std::size_t parts) {
    const int base = total / static_cast<int>(parts);
    return base + (static_cast<int>(index) < total % static_cast<int>(parts) ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: pacing-table [--volleys N] [--games N] [--seeds A,B,...] "
                     "[--content FILE]\n");
        return 2;
    }
    try {
        std::string error;
        const std::optional<skyvolley::GameContent> loaded =
            options->content.empty()
                ? std::optional<skyvolley::GameContent>(test_support::DefaultContent())
                : skyvolley::GameContent::Load(options->content, error);
        if (!loaded) {
            std::fprintf(stderr, "pacing-table: %s\n", error.c_str());
            return 2;
        }
        const skyvolley::GameContent& content = *loaded;
        constexpr int kHeldSizes[] = {5, 10, 20};
        std::vector<double> random;
        std::vector<std::vector<double>> held(std::size(kHeldSizes));
        std::vector<Volley> bot;
        BotPlay games;
        for (std::size_t i = 0; i < options->seeds.size(); ++i) {
            const std::uint64_t seed = options->seeds[i];
            const std::vector<double> fired =
                RandomVolleys(content, seed, ShareOf(options->volleys, i, options->seeds.size()));
            random.insert(random.end(), fired.begin(), fired.end());
            for (std::size_t size = 0; size < std::size(kHeldSizes); ++size) {
                const std::vector<double> sized = RandomVolleys(
                    content, seed, ShareOf(options->volleys / 4, i, options->seeds.size()),
                    kHeldSizes[size]);
                held[size].insert(held[size].end(), sized.begin(), sized.end());
            }
            const BotPlay played =
                BotVolleys(content, seed, ShareOf(options->games, i, options->seeds.size()));
            bot.insert(bot.end(), played.volleys.begin(), played.volleys.end());
            games.games += played.games;
            games.rounds += played.rounds;
            games.gamesWithALongRound += played.gamesWithALongRound;
        }

        std::printf("Volleys, game seconds from the lift to the round change\n");
        PrintHeader();
        PrintRow("random angles", random);
        for (std::size_t size = 0; size < std::size(kHeldSizes); ++size) {
            PrintRow("  random, " + std::to_string(kHeldSizes[size]) + " balls", held[size]);
        }
        std::vector<double> all;
        for (const Volley& volley : bot) {
            all.push_back(volley.seconds);
        }
        PrintRow("bot, " + std::to_string(options->games) + " games", all);
        struct Band {
            const char* label;
            int from;
            int to;
        };
        for (const Band band :
             {Band{"  bot, 1 ball", 1, 1}, Band{"  bot, 2-5 balls", 2, 5},
              Band{"  bot, 6-10 balls", 6, 10}, Band{"  bot, 11-19 balls", 11, 19},
              Band{"  bot, 20+ balls", 20, 1 << 30}}) {
            std::vector<double> seconds;
            for (const Volley& volley : bot) {
                if (volley.balls >= band.from && volley.balls <= band.to) {
                    seconds.push_back(volley.seconds);
                }
            }
            PrintRow(band.label, seconds);
        }
        if (games.games > 0) {
            std::printf("bot: %d games, %.1f rounds a game, %d with a round over 10 s\n",
                        games.games, static_cast<double>(games.rounds) / games.games,
                        games.gamesWithALongRound);
        }
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "pacing-table: %s\n", fault.what());
        return 1;
    }
    return 0;
}
