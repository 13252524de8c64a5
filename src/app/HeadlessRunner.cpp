/*
 * Drives the game scene from a text script, with no window: command lines come in, and one line of
 * JSON goes out for each line that is neither blank nor a '#' comment. Run reads the lines,
 * Execute cuts them into words, and Dispatch finds the handler in kCommands, whose reply Execute
 * turns into text. Game time advances only through Frame, which handlers call as often as their
 * command needs, so between commands the game stands still. Handlers share the scene, the
 * fingerDown_ flag that keeps two gestures from mixing, and quit_, which ends Run's loop. A
 * refused command gets a reply with "ok" false and the reason, and the script goes on.
 */
#include "app/HeadlessRunner.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <utility>

#include "app/Bot.h"
#include "app/ProgressionReport.h"
#include "app/ServiceReport.h"
#include "app/TouchGestures.h"
#include "flow/ClassWideState.h"
#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "looks/SceneRenderer.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/StdBridge.h"
#include "platform/TouchFeed.h"
#include "platform/ui/UiGeometry.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "progression/MapManager.h"
#include "progression/SkillManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "services/PlayGames.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

// The carriage return counts as a blank, so a script with CRLF line ends splits into the same
// words as one with plain line ends.
constexpr std::string_view kBlanks = " \t\r\f\v";
// Screenshots are drawn at the layout's reference size unless asked otherwise.
constexpr int kScreenshotWidth = static_cast<int>(platform::kReferenceWidth);
constexpr int kScreenshotHeight = static_cast<int>(platform::kReferenceHeight);
// The limit on either side of a picture. Screenshot's error text spells the number out, so the two
// change together.
constexpr int kMaxScreenshotSide = 4096;

// Long commands look for a stop request this often.
constexpr long kFramesBetweenStopChecks = 600;

// The result is a view into the caller's text. Once a first non-blank is found, a last one must
// exist too, so the length needs no second npos check: "  tap A\r" has them at 2 and 6, which
// gives the 5 characters "tap A".
std::string_view Trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// The words are views into the line and hold no text of their own, so the line must outlive them.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = line.find_first_not_of(kBlanks);
    while (at != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kBlanks, at);
        words.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        // After a last word that runs to the end of the line, end is npos. Searching from npos
        // finds nothing, and that ends the loop.
        at = line.find_first_not_of(kBlanks, end);
    }
    return words;
}

// The text after the first `count` words and the single blank that follows them, as it
// stands: inner and trailing blanks are part of it.
std::string_view RestAfterWords(std::string_view line, int count) {
    // With count 3, "set-pref name text  hi " stops at the blank at index 18, right after "text".
    // The result starts at 19 and is " hi ": only one blank is dropped, and the second belongs to
    // the value.
    std::size_t at = 0;
    for (int word = 0; word < count; ++word) {
        at = line.find_first_not_of(kBlanks, at);
        at = at == std::string_view::npos ? at : line.find_first_of(kBlanks, at);
        // A line that ends with the last counted word, or sooner, has no rest.
        if (at == std::string_view::npos) {
            return {};
        }
    }
    // Here at is the index of a blank inside the line, so at + 1 is at most the line's length,
    // which substr accepts.
    return line.substr(at + 1);
}

// The whole text must be the number. "12x" fails because parsing stops before the end,
// "2147483648" because it does not fit an int, and " 5" or "+5" because from_chars takes neither a
// leading blank nor a plus sign.
std::optional<int> ParseInt32(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Follows the same whole-text rule as ParseInt32. It also refuses infinities and NaN, so callers
// can compare the value with their limits without a NaN slipping past both comparisons.
std::optional<double> ParseNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = platform::FromChars(text.data(), end, value);
    if (text.empty() || fault != std::errc{} || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The start of a successful reply; the handler adds its own fields after it. Handlers build it
// once nothing can fail any more, or drop it and return Fail instead.
ReplyJson Ok(std::string_view command) {
    ReplyJson reply;
    reply["ok"] = true;
    reply["command"] = std::string(command);
    return reply;
}

ReplyJson Fail(std::string_view command, std::string error) {
    ReplyJson reply;
    reply["ok"] = false;
    reply["command"] = std::string(command);
    reply["error"] = std::move(error);
    return reply;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on operator+ with a literal here.
std::string Joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}

// The indent of -1 keeps the JSON on one line, and line breaks inside strings are escaped. A
// reader can therefore take one line as one whole reply.
std::string Dump(const ReplyJson& reply) {
    // Input is not trusted to be UTF-8; a broken byte becomes U+FFFD instead of an exception.
    return reply.dump(-1, ' ', false, ReplyJson::error_handler_t::replace);
}

// A run starts the random source and the class-wide fields from their program-start values,
// so that two runs in one process replay the same game.
void ResetSharedState(std::uint64_t seed) {
    // Both resets belong together: a new seed alone would still leave class-wide values from an
    // earlier run in this process.
    platform::Random::Seed(seed);
    ResetClassWideState();
}

ReplyJson DescribeGame(const Bot::GameResult& result) {
    ReplyJson game;
    game["rounds"] = result.rounds;
    game["score"] = result.score;
    game["coins"] = result.coins;
    game["gems"] = result.gems;
    game["longestRound"] = ReportNumber(result.longestRound);
    game["abandoned"] = result.abandoned;
    game["cannonsOwned"] = result.cannonsOwned;
    game["skillsUsed"] = result.skillsUsed;
    return game;
}

}  // namespace

// A new command needs a row here as well as its handler. The handlers share one signature: the
// words after the command's name, and the raw line, which only SetPref reads. Names match exactly,
// with case.
const HeadlessRunner::Command HeadlessRunner::kCommands[] = {
    {"tap", &HeadlessRunner::Tap},
    {"touch", &HeadlessRunner::Touch},
    {"shoot", &HeadlessRunner::Shoot},
    {"wait", &HeadlessRunner::Wait},
    {"round", &HeadlessRunner::Round},
    {"state", &HeadlessRunner::State},
    {"prefs", &HeadlessRunner::Prefs},
    {"set-pref", &HeadlessRunner::SetPref},
    {"events", &HeadlessRunner::Events},
    {"sounds", &HeadlessRunner::Sounds},
    {"ad", &HeadlessRunner::Ad},
    {"service", &HeadlessRunner::Service},
    {"bot", &HeadlessRunner::RunBot},
    {"screenshot", &HeadlessRunner::Screenshot},
    {"dialog", &HeadlessRunner::Dialog},
    {"catalogue", &HeadlessRunner::Catalogue},
    {"controls", &HeadlessRunner::Controls},
    {"quit", &HeadlessRunner::Quit},
};

HeadlessRunner::HeadlessRunner(const GameContent& content, Options options)
    : options_(std::move(options)) {
    // A start time given by the caller is kept. Otherwise the services' clock gets a fixed start,
    // so that a replay does not depend on the day it is run.
    if (!options_.switches.serviceClockStart) {
        options_.switches.serviceClockStart = kServiceClockStart;
    }
    // Comes before the scene is built, so that neither the assembly nor the first frame sees
    // random numbers or class-wide values left by an earlier run.
    ResetSharedState(options_.seed);
    game_ = std::make_unique<GameScene>(content, options_.switches);
    // The texts in replies must not depend on the machine's language settings.
    game_->localization().SetLanguage(platform::Localization::kEnglish);
    // The components start on the first frame. Running it here means that the first command
    // already meets a started game.
    Frame();
}

HeadlessRunner::~HeadlessRunner() = default;

// The stop request is checked before the read, so a stopped run takes no further line from the
// input. The result is 0 even when commands failed, since failures are told in the replies.
int HeadlessRunner::Run(std::istream& commands, std::ostream& replies) {
    std::string line;
    while (!quit_ && !StopRequested() && std::getline(commands, line)) {
        if (const std::optional<std::string> reply = Execute(line)) {
            // Flushed at once, because a program that drives the runner through a pipe may wait
            // for this reply before it sends the next command.
            replies << *reply << '\n' << std::flush;
        }
    }
    return 0;
}

// Gives nullopt for a line that deserves no reply, and a reply for any other, unknown commands and
// failures included. The words handed on are views into line, which the caller keeps alive until
// the call returns.
std::optional<std::string> HeadlessRunner::Execute(std::string_view line) {
    const std::string_view command = Trimmed(line);
    if (command.empty() || command.front() == '#') {
        return std::nullopt;
    }
    const Words words = SplitWords(command);
    // The command is not empty here, so there is at least one word, and both begin() + 1 and the
    // front() calls below are valid.
    const Words arguments(words.begin() + 1, words.end());
    try {
        // VALUE of set-pref is taken as it stands, trailing blanks too; only a CRLF's CR goes.
        const std::string_view whole =
            line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        return Dump(Dispatch(words.front(), arguments, whole));
    } catch (const std::exception& fault) {
        // A fault in the game must not end the run: the script hears of it and goes on.
        platform::Log::Line(Joined("Runner: '", words.front(), "' failed: ") + fault.what());
        return Dump(Fail(words.front(), Joined("internal error: ", fault.what())));
    }
}

ReplyJson HeadlessRunner::Dispatch(std::string_view name, const Words& arguments,
                                   std::string_view line) {
    for (const Command& command : kCommands) {
        if (command.name == name) {
            return (this->*command.handler)(arguments, line);
        }
    }
    return Fail(name, "unknown command");
}

// The step has the same length however fast the machine runs, so the same commands give the same
// sequence of frames.
void HeadlessRunner::Frame() {
    game_->Frame(kFrameSeconds);
}

// Without a callback in the options, nobody can ask for a stop and the answer is no.
bool HeadlessRunner::StopRequested() const {
    return options_.stopRequested && options_.stopRequested();
}

// A missing manager or panel counts as a screen that is not shown, so callers need no null checks
// of their own.
bool HeadlessRunner::EndScreenShown() const {
    const GameManager* manager = game_->gameManager;
    return manager != nullptr && manager->endPanel != nullptr &&
           manager->endPanel->activeInHierarchy();
}

// An empty text means that the finger is free. Tap, Shoot and RunBot ask first, because they move
// the one finger themselves and would cut into a touch that the script holds down. Wait and Round
// do not ask, so a script can hold the finger through them.
std::string HeadlessRunner::WhyFingerIsBusy() const {
    return fingerDown_ ? "the finger is down (send 'touch up' first)" : std::string();
}

ReplyJson HeadlessRunner::Tap(const Words& arguments, std::string_view) {
    if (arguments.empty() || arguments.size() > 2) {
        return Fail("tap", "usage: tap NAME [ARG]");
    }
    if (std::string busy = WhyFingerIsBusy(); !busy.empty()) {
        return Fail("tap", std::move(busy));
    }
    const std::string_view name = arguments[0];
    // Comes before the search among the game's own controls: while a service screen is up, names
    // are looked up on that screen only, and a second word is ignored.
    if (game_->ServiceScreenShowing()) {
        return TapServiceScreen(name);
    }
    // No service screen is up at this point, so the ad's close control cannot be there. It gets
    // its own message instead of a failed search in the game's interface.
    if (name == platform::AdScreen::kCloseControl) {
        return Fail("tap", "no ad is showing");
    }
    const std::string_view argument = arguments.size() == 2 ? arguments[1] : std::string_view();
    const TapTarget target = FindTapTarget(game_->ui(), name, argument);
    if (!target.ok()) {
        return Fail("tap", target.error);
    }
    ControlTap tap(target);
    // The gesture queues its touch before the frame that shall see it and returns false once it is
    // over. Whether the control took the press is known only after the loop.
    while (tap.BeforeFrame(*game_)) {
        Frame();
    }
    if (!tap.pressed()) {
        return Fail("tap", Joined(name, " did not take the press"));
    }
    ReplyJson reply = Ok("tap");
    reply["name"] = std::string(name);
    if (!argument.empty()) {
        reply["argument"] = std::string(argument);
    }
    return reply;
}

// The service's screen covers the game: a finger lifts on one of its controls, and nothing
// under it is touched.
ReplyJson HeadlessRunner::TapServiceScreen(std::string_view name) {
    // Current() is used without a null check, so this may be called only while a service screen is
    // showing, as Tap has made sure.
    const platform::ServiceScreen& screen = *game_->services().screens().Current();
    // Copied now, because the tap may close the screen and the reply still names it afterwards.
    // For the same reason the control is not used once frames run; only its centre is kept.
    const std::string kind(screen.Kind());
    const platform::ServiceScreen::Control* control = screen.FindControl(name);
    if (control == nullptr) {
        return Fail("tap", Joined(name, " is covered by the ", kind + " screen"));
    }
    if (!control->enabled) {
        return Fail("tap", Joined(name, " cannot be pressed yet"));
    }
    const platform::UiVector centre = control->rect.center();
    TapGesture tap({centre.x, centre.y, 0.0f});
    while (tap.BeforeFrame(game_->touches())) {
        Frame();
    }
    ReplyJson reply = Ok("tap");
    reply["name"] = std::string(name);
    reply["screen"] = kind;
    return reply;
}

// Each accepted phase runs exactly one frame, so down, move and up reach the game in separate
// frames. Time passes with the finger held only through further commands, such as wait.
ReplyJson HeadlessRunner::Touch(const Words& arguments, std::string_view) {
    const std::string_view phase = arguments.empty() ? std::string_view() : arguments[0];
    if (phase == "up") {
        if (arguments.size() != 1) {
            return Fail("touch", "usage: touch up");
        }
        if (!fingerDown_) {
            return Fail("touch", "no finger is down");
        }
        game_->touches().Up();
        // Kept in step with the finger events queued here: set by down, cleared by up, left alone
        // by move. The checks on the order of phases rest on it.
        fingerDown_ = false;
        Frame();
        ReplyJson reply = Ok("touch");
        reply["phase"] = "up";
        return reply;
    }
    if ((phase != "down" && phase != "move") || arguments.size() != 3) {
        return Fail("touch", "usage: touch down X Y | touch move X Y | touch up");
    }
    const std::optional<double> x = ParseNumber(arguments[1]);
    const std::optional<double> y = ParseNumber(arguments[2]);
    // The values are cast to float below, and a double beyond float's range has no defined result
    // there. 1e38 passes, and 1e39 is refused.
    if (!x || !y || std::fabs(*x) > std::numeric_limits<float>::max() ||
        std::fabs(*y) > std::numeric_limits<float>::max()) {
        return Fail("touch", "X and Y must be finite numbers (reference pixels)");
    }
    if (phase == "down" && fingerDown_) {
        return Fail("touch", "the finger is already down");
    }
    if (phase == "move" && !fingerDown_) {
        return Fail("touch", "no finger is down");
    }
    if (phase == "down") {
        game_->touches().Down(static_cast<float>(*x), static_cast<float>(*y));
        fingerDown_ = true;
    } else {
        game_->touches().Move(static_cast<float>(*x), static_cast<float>(*y));
    }
    Frame();
    ReplyJson reply = Ok("touch");
    reply["phase"] = std::string(phase);
    reply["x"] = ReportNumber(*x);
    reply["y"] = ReportNumber(*y);
    return reply;
}

ReplyJson HeadlessRunner::Shoot(const Words& arguments, std::string_view) {
    const std::optional<double> degrees =
        arguments.size() == 1 ? ParseNumber(arguments[0]) : std::nullopt;
    if (!degrees) {
        return Fail("shoot", "usage: shoot DEG (110 to 250)");
    }
    // Both ends are allowed: 110 and 250 pass, 109.9 does not. The texts here and in the usage
    // line spell the limits out and must follow the constants.
    if (*degrees < fixed::kMinAimDegrees || *degrees > fixed::kMaxAimDegrees) {
        return Fail("shoot", "DEG must be from 110 to 250");
    }
    if (std::string busy = WhyFingerIsBusy(); !busy.empty()) {
        return Fail("shoot", std::move(busy));
    }
    if (game_->ServiceScreenShowing()) {
        return Fail("shoot", "a service screen covers the game (see 'ad' and 'service')");
    }
    // The reason comes back as text, and an empty one means that aiming is open. Asking first
    // gives the script an explanation instead of a gesture with no effect.
    if (std::string closed = WhyAimingIsClosed(*game_); !closed.empty()) {
        return Fail("shoot", std::move(closed));
    }
    // The aiming finger has to go down where no interface element lies, or it would press that
    // element as well.
    const std::optional<platform::Vector3> start = FreeFieldPoint(game_->ui());
    if (!start) {
        return Fail("shoot", "the interface covers the whole play field");
    }
    AimGesture aim(static_cast<float>(*degrees), *start, kFrameSeconds);
    while (aim.BeforeFrame(*game_)) {
        Frame();
    }
    ReplyJson reply = Ok("shoot");
    reply["target"] = ReportNumber(*degrees);
    // The angle reached is reported beside the one asked for, so a script can see how close the
    // gesture came.
    reply["angle"] = ReportNumber(aim.reachedDegrees());
    return reply;
}

ReplyJson HeadlessRunner::Wait(const Words& arguments, std::string_view) {
    const std::optional<double> seconds =
        arguments.size() == 1 ? ParseNumber(arguments[0]) : std::nullopt;
    if (!seconds || *seconds < 0.0 || *seconds > kMaxWaitSeconds) {
        return Fail("wait", "usage: wait S (seconds of real time, 0 to 3600)");
    }
    // Rounded to the nearest whole frame, so a wait shorter than half a frame runs none and still
    // succeeds.
    const long frames = std::lround(*seconds / kFrameSeconds);
    for (long frame = 0; frame < frames; ++frame) {
        // The first check comes after 600 frames. A stop also sets quit_, so that Run reads no
        // further command once this failure is written.
        if (frame % kFramesBetweenStopChecks == 0 && frame > 0 && StopRequested()) {
            quit_ = true;
            return Fail("wait", "stopped");
        }
        Frame();
    }
    ReplyJson reply = Ok("wait");
    reply["frames"] = frames;
    // This is game time, not the time waited: with the time scale at 0, frames are counted while
    // this number stays where it was.
    reply["gameTime"] = ReportNumber(game_->scene().time().time());
    return reply;
}

// Runs frames until the round counter changes, the end screen appears or a service screen covers
// the game, and names which it was in "result". The checks at the top refuse states in which none
// of this could be expected, rather than running up to the limit.
ReplyJson HeadlessRunner::Round(const Words& arguments, std::string_view) {
    if (!arguments.empty()) {
        return Fail("round", "usage: round");
    }
    const GameManager* manager = game_->gameManager;
    const ObjectDestroyer* catcher = game_->objectDestroyer;
    if (manager == nullptr || catcher == nullptr) {
        return Fail("round", "the scene has no game controller or catcher");
    }
    if (!manager->gameStart) {
        return Fail("round", "no game is being played (tap StartButton first)");
    }
    if (EndScreenShown()) {
        return Fail("round", "the end screen is already shown");
    }
    if (GameManager::gamePaused || game_->scene().time().timeScale() <= 0.0f) {
        return Fail("round", "the game is paused");
    }
    if (game_->ServiceScreenShowing()) {
        return Fail("round", "a service screen covers the game (see 'ad' and 'service')");
    }
    const platform::Time& clock = game_->scene().time();
    const double startedAt = clock.time();
    // The round is over when the catcher's counter differs from this value, so it must be read
    // before the first frame runs.
    const int roundAtStart = catcher->roundCounterer;
    // Game time stands still at time scale 0, so frames are counted too.
    const long frameLimit = std::lround(2.0 * kRoundLimitSeconds / kFrameSeconds);
    std::string result;
    for (long frame = 1; result.empty(); ++frame) {
        Frame();
        // Tested first, so a frame that both changes the counter and brings up the end screen is
        // reported as "round". The end screen then shows in the next call, which is refused.
        if (catcher->roundCounterer != roundAtStart) {
            result = "round";
        } else if (EndScreenShown()) {
            result = "end";
        } else if (game_->ServiceScreenShowing()) {
            // The game's frames are held under it: nothing more happens until it is closed.
            result = std::string(game_->services().screens().Current()->Kind());
        } else if (clock.time() - startedAt >= kRoundLimitSeconds || frame >= frameLimit) {
            ReplyJson reply = Fail("round", "no round change and no end screen within 120 s");
            reply["seconds"] = ReportNumber(clock.time() - startedAt);
            return reply;
        } else if (frame % kFramesBetweenStopChecks == 0 && StopRequested()) {
            quit_ = true;
            return Fail("round", "stopped");
        }
    }
    ReplyJson reply = Ok("round");
    reply["result"] = result;
    reply["seconds"] = ReportNumber(clock.time() - startedAt);
    reply["roundCounterer"] = catcher->roundCounterer;
    return reply;
}

// The reports that take no arguments: the game described under the command's own name.
ReplyJson HeadlessRunner::Report(std::string_view command, const Words& arguments,
                                 ReplyJson (*describe)(GameScene&)) {
    // Refuses arguments before describe runs, so a mistyped command does not touch the scene.
    if (!arguments.empty()) {
        return Fail(command, "usage: " + std::string(command));
    }
    ReplyJson reply = Ok(command);
    // The description's fields are merged beside "ok" and "command". A field with one of those
    // names would replace it, so describe functions must avoid both.
    reply.update(describe(*game_));
    return reply;
}

ReplyJson HeadlessRunner::State(const Words& arguments, std::string_view) {
    return Report("state", arguments, DescribeState);
}

ReplyJson HeadlessRunner::Prefs(const Words& arguments, std::string_view) {
    if (!arguments.empty()) {
        return Fail("prefs", "usage: prefs");
    }
    // Made an object at once, because an untouched JSON value is null: with no entries the reply
    // holds {} instead. The lists in Events, Sounds and RunBot are made arrays for the same
    // reason.
    ReplyJson entries = ReplyJson::object();
    for (const platform::PreferenceStore::Entry& entry : platform::Prefs::Entries()) {
        if (entry.kind == platform::PreferenceStore::Kind::Int) {
            entries[entry.key] = entry.intValue;
        } else {
            entries[entry.key] = entry.textValue;
        }
    }
    ReplyJson reply = Ok("prefs");
    reply["prefs"] = std::move(entries);
    DescribeSaving(reply);
    return reply;
}

ReplyJson HeadlessRunner::SetPref(const Words& arguments, std::string_view line) {
    // Two arguments are enough, since VALUE may be empty: "set-pref K text" stores an empty text.
    // More than three are fine too: "set-pref K text a b" stores "a b".
    if (arguments.size() < 2 || (arguments[1] != "int" && arguments[1] != "text")) {
        return Fail("set-pref", "usage: set-pref KEY int|text VALUE");
    }
    const std::string_view key = arguments[0];
    // A copy, never a view without storage: the store binds an empty view's null data as SQL
    // NULL, which it refuses.
    const std::string value(RestAfterWords(line, 3));
    ReplyJson reply = Ok("set-pref");
    reply["key"] = std::string(key);
    reply["kind"] = std::string(arguments[1]);
    if (arguments[1] == "int") {
        // VALUE still has its trailing blanks here, and ParseInt32 wants the number alone, so "5"
        // is stored and "5 " is refused. Nothing is written in that case.
        const std::optional<int> number = ParseInt32(value);
        if (!number) {
            return Fail("set-pref",
                        "an int VALUE must be a whole 32-bit number, got '" + value + "'");
        }
        platform::Prefs::SetInt(key, *number);
        reply["value"] = *number;
    } else {
        platform::Prefs::SetString(key, value);
        reply["value"] = value;
    }
    // A write the save file cannot take still holds for this run; the reply says it is not saved.
    DescribeSaving(reply);
    return reply;
}

ReplyJson HeadlessRunner::Events(const Words& arguments, std::string_view) {
    if (!arguments.empty()) {
        return Fail("events", "usage: events");
    }
    ReplyJson events = ReplyJson::array();
    for (const AnalyticsEvent& logged : Analytics::Logged()) {
        ReplyJson event;
        event["name"] = logged.name;
        // "parameter" and "value" come as a pair; an event logged without a parameter has neither.
        if (logged.parameter) {
            event["parameter"] = *logged.parameter;
            event["value"] = logged.value;
        }
        events.push_back(std::move(event));
    }
    ReplyJson reply = Ok("events");
    reply["events"] = std::move(events);
    return reply;
}

// What the sound component played since the last call, and whether the music is on.
ReplyJson HeadlessRunner::Sounds(const Words& arguments, std::string_view) {
    if (!arguments.empty()) {
        return Fail("sounds", "usage: sounds");
    }
    ReplyJson sounds = ReplyJson::array();
    ReplyJson reply = Ok("sounds");
    // Without a sound component the command still succeeds, with an empty list and without the
    // "dropped" and music fields.
    if (AudioManager* audio = game_->audioManager) {
        const AudioManager::Report report = audio->TakeReport();
        for (const AudioManager::Play& play : report.plays) {
            ReplyJson entry;
            entry["source"] = play.source;
            entry["volume"] = ReportNumber(play.volume);
            entry["time"] = ReportNumber(play.time);
            sounds.push_back(std::move(entry));
        }
        reply["dropped"] = report.dropped;
        reply["musicPlaying"] = audio->musicPlaying();
        reply["musicVolume"] = ReportNumber(audio->musicVolume());
    }
    reply["sounds"] = std::move(sounds);
    return reply;
}

ReplyJson HeadlessRunner::Ad(const Words& arguments, std::string_view) {
    return Report("ad", arguments, DescribeAds);
}

ReplyJson HeadlessRunner::Service(const Words& arguments, std::string_view) {
    return Report("service", arguments, DescribeServices);
}

ReplyJson HeadlessRunner::RunBot(const Words& arguments, std::string_view) {
    const std::optional<int> games =
        arguments.size() == 1 ? ParseInt32(arguments[0]) : std::nullopt;
    if (!games || *games < 1 || *games > kMaxBotGames) {
        return Fail("bot", "usage: bot N (games to play, 1 to 1000)");
    }
    if (std::string busy = WhyFingerIsBusy(); !busy.empty()) {
        return Fail("bot", std::move(busy));
    }
    Bot bot(*game_, *games, kFrameSeconds);
    // The limit covers the whole run, not one game: 3 games share three times the amount, so a
    // long game may use what shorter ones left over.
    const long frameLimit = kMaxFramesPerBotGame * *games;
    long frames = 0;
    while (!bot.finished()) {
        // Counted before the frame runs, so exactly frameLimit frames are played before the bot is
        // given up. This failure and the stop below return without the results of games already
        // finished.
        if (++frames > frameLimit) {
            return Fail("bot", "the bot got stuck: no end screen after " +
                                   std::to_string(kMaxFramesPerBotGame) + " frames in a game");
        }
        if (frames % kFramesBetweenStopChecks == 0 && StopRequested()) {
            quit_ = true;
            return Fail("bot", "stopped");
        }
        // The bot acts before the frame, so that what it does is seen by that same frame.
        bot.BeforeFrame();
        Frame();
    }
    ReplyJson played = ReplyJson::array();
    for (const Bot::GameResult& result : bot.results()) {
        played.push_back(DescribeGame(result));
    }
    ReplyJson reply = Ok("bot");
    reply["games"] = std::move(played);
    return reply;
}

// The current frame, drawn by the window's own drawing code into a picture of its own; no
// frame is run, so the game is where it was.
ReplyJson HeadlessRunner::Screenshot(const Words& arguments, std::string_view) {
    if (arguments.size() != 1 && arguments.size() != 3) {
        return Fail("screenshot", "usage: screenshot FILE [WIDTH HEIGHT]");
    }
    int width = kScreenshotWidth;
    int height = kScreenshotHeight;
    if (arguments.size() == 3) {
        const std::optional<int> w = ParseInt32(arguments[1]);
        const std::optional<int> h = ParseInt32(arguments[2]);
        // Both sides are checked before anything is drawn, and the lower bound of 1 rules out an
        // empty or negative picture.
        if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenshotSide || *h > kMaxScreenshotSide) {
            return Fail("screenshot", "WIDTH and HEIGHT must be whole numbers from 1 to 4096");
        }
        width = *w;
        height = *h;
    }
    // A failure to make the path absolute is not an error of the command: the result is then
    // empty, and the path is used as it was given. Otherwise the reply names the full path, which
    // tells the script where the picture is whatever the working directory.
    std::error_code ignored;
    const std::filesystem::path given(arguments[0]);
    const std::filesystem::path file = std::filesystem::absolute(given, ignored);
    std::string error;
    if (!SaveScreenshot(*game_, file.empty() ? given : file, width, height, error)) {
        return Fail("screenshot", std::move(error));
    }
    ReplyJson reply = Ok("screenshot");
    reply["file"] = (file.empty() ? given : file).string();
    reply["width"] = width;
    reply["height"] = height;
    return reply;
}

ReplyJson HeadlessRunner::Dialog(const Words& arguments, std::string_view) {
    return Report("dialog", arguments, DescribeDialog);
}

ReplyJson HeadlessRunner::Catalogue(const Words& arguments, std::string_view) {
    return Report("catalogue", arguments, DescribeCatalogue);
}

// Does not go through Report, because the description is placed under one key, "controls", instead
// of being merged into the reply.
ReplyJson HeadlessRunner::Controls(const Words& arguments, std::string_view) {
    if (!arguments.empty()) {
        return Fail("controls", "usage: controls");
    }
    ReplyJson reply = Ok("controls");
    reply["controls"] = DescribeControls(*game_);
    return reply;
}

ReplyJson HeadlessRunner::Quit(const Words& arguments, std::string_view) {
    if (!arguments.empty()) {
        return Fail("quit", "usage: quit");
    }
    // Only marks the end. This reply is still written, and Run's loop stops before it reads
    // another line.
    quit_ = true;
    return Ok("quit");
}

}  // namespace skyvolley
