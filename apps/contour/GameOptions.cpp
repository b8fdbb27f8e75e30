/*
 * Declares the game's command line on a CLI11 app and stores what it reads in a GameOptions. Each
 * value is checked alone as it is parsed, then needs and excludes rules refuse combinations, and a
 * final callback tests the safe area against the screen size, which depends on other options.
 * ParseSize serves both the check of the size text and ScreenSize, which relies on that check
 * having passed.
 */
#include "apps/contour/GameOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/SafeInsets.h"

namespace {

// A number option's check, with a message that says what the option takes in words a player reads
// (CLI11's own ranges print their bounds with every digit of a double).
template <class T>
CLI::Validator Within(T least, T most, std::string what) {
    // CLI11 takes an empty string from a validator as acceptance and other text as the error to
    // show. The lambda copies the bounds and the wording because it runs after this function has
    // returned; the second argument puts the same wording in the help.
    return CLI::Validator(
        [least, most, what](const std::string& text) -> std::string {
            T value{};
            if (!CLI::detail::lexical_cast(text, value)) {
                return fmt::format("'{}' is not a number; it takes {}", text, what);
            }
            if constexpr (std::is_floating_point_v<T>) {
                // NaN compares false with both bounds, so the range test below would let it
                // through. Infinity would fail that test, but gets the clearer message here.
                if (!std::isfinite(value)) {
                    return fmt::format("'{}' is not a finite number; it takes {}", text, what);
                }
            }
            // Both bounds are allowed. For --fixed-dt, 0.25 passes, and 0.3 gives "0.3 is out of
            // range; it takes seconds from 0.0001 to 0.25".
            if (value < least || value > most) {
                return fmt::format("{} is out of range; it takes {}", text, what);
            }
            return {};
        },
        what);
}

}  // namespace

// The options and callbacks keep references into `options`, so it must stay alive and in place
// until parsing has finished.
void AddGameOptions(CLI::App& cli, GameOptions& options) {
    cli.add_option("--data-dir", options.dataDir, "Folder of the save (default: the user's data folder)");
    cli.add_option("--content-dir", options.contentDir,
                   "Folder of the ten tables to load instead of the shipped ones")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--headless", options.headless, "Run without a window (offscreen surface)");
    // Goes through a callback to record that the option was present, so a seed equal to the
    // default still counts as given.
    cli.add_option_function<uint32_t>(
           "--seed",
           [&options](const uint32_t& seed) {
               options.seed = seed;
               options.seedGiven = true;
           },
           "Seed of the game's random generator")
        ->type_name("N");
    cli.add_option("--fixed-dt", options.fixedDt, "Seconds per frame instead of real time")
        ->check(Within(0.0001f, 0.25f, "seconds from 0.0001 to 0.25"))
        ->type_name("S");
    // As with the seed, presence is recorded apart from the value. That matters because 0 is a
    // valid count here, meaning exit at once.
    cli.add_option_function<int64_t>(
           "--frames",
           [&options](const int64_t& frames) {
               options.frames = frames;
               options.framesGiven = true;
           },
           "Run this many frames, then exit (0: none, exit at once)")
        ->check(Within<int64_t>(0, int64_t{1} << 40, "a whole number of frames from 0 to 2^40"))
        ->type_name("N");
    cli.add_option("--quality", options.quality, "Force a quality tier instead of detecting the device's")
        ->check(CLI::IsMember({"Worst", "Low", "Medium", "High"}));
    cli.add_flag("--fullscreen", options.fullscreen,
                 "Start in borderless full screen (F11 or Alt+Enter toggles)");
    cli.add_flag("--mute", options.mute, "No sound");
    // Only tests the text; the numbers go to locals and are dropped. The text itself is stored,
    // and ScreenSize parses it again.
    cli.add_option("--size", options.size, "Window size, e.g. 450x800 (headless default 720x1280)")
        ->check([](const std::string& text) {
            int w = 0;
            int h = 0;
            return ParseSize(text, w, h) ? std::string() : std::string("expected WxH, e.g. 450x800");
        })
        ->type_name("WxH");
    // Only the form is checked here. Whether the insets fit has to wait for the final callback,
    // since --size or --headless may come later on the command line.
    cli.add_option("--safe-area", options.safeArea,
                   "Safe-area insets in pixels, as a phone with a cutout and system bars reports them: "
                   "buttons and texts keep inside, backgrounds fill the screen (default 0,0,0,0)")
        ->check([](const std::string& text) {
            return engine::ParseSafeInsets(text)
                       ? std::string()
                       : std::string(
                             "expected four whole pixel counts TOP,RIGHT,BOTTOM,LEFT, e.g. 132,0,96,0");
        })
        ->type_name("TOP,RIGHT,BOTTOM,LEFT");
    CLI::Option* screenshotDir = cli.add_option("--screenshot-dir", options.screenshotDir,
                                                "Write numbered PNG frames into this folder");
    CLI::Option* screenshotEvery = cli.add_option("--screenshot-every", options.screenshotEvery,
                                                  "Seconds of game time between screenshots")
                                       ->check(Within(0.001f, 3600.0f, "seconds from 0.001 to 3600"))
                                       ->type_name("S");
    // The value is optional: a bare --autoplay takes the default string, "perfect". The option
    // pointer is kept for the rules at the end, as are the others stored in locals here.
    CLI::Option* autoplay =
        cli.add_option(
               "--autoplay", options.autoplay,
               "A bot plays through the touch input: perfect steers through every opening, idle never "
               "drags, random drags at random, human plays from what the screen shows with a person's "
               "reaction, thumb and aim")
            ->check(CLI::IsMember({"perfect", "idle", "random", "human"}))
            ->expected(0, 1)
            ->default_str("perfect")
            ->type_name("perfect|idle|random|human");
    // capture_default_str copies the field's present value into the help, so `options` must
    // already hold its defaults when this runs.
    CLI::Option* reaction =
        cli.add_option("--reaction", options.reaction,
                       "With --autoplay=human: seconds from seeing a wall (or coming through the last one) "
                       "to the start of the drag")
            ->check(Within(0.0f, 2.0f, "seconds from 0 to 2"))
            ->capture_default_str()
            ->type_name("S");
    CLI::Option* poseError =
        cli.add_option("--pose-error", options.poseError,
                       "With --autoplay=human: the aim lands within this of the wall's pose ratio")
            ->check(Within(0.0f, 0.5f, "a pose ratio from 0 to 0.5"))
            ->capture_default_str()
            ->type_name("E");
    CLI::Option* script =
        cli.add_option(
               "--script", options.script,
               "Play a scenario file of steps against the game, then exit: 0 when every expect held, 1 "
               "otherwise")
            ->check(CLI::ExistingFile)
            ->type_name("FILE");
    cli.add_option("--host", options.host,
                   "The host activity: none (no ads, analytics or vibration) or dev (test ads on a timer, "
                   "analytics to analytics.jsonl in the data folder; see docs/dev-host.md)")
        ->check(CLI::IsMember({"none", "dev"}))
        ->type_name("none|dev");
    cli.add_flag("--editor", options.editor,
                 "Behave as in the desktop editor: screens offer and grant rewarded videos at once, and the "
                 "key A opens the result dialog");
    cli.add_option("--stats", options.stats,
                   "Write one JSON line per second of game time to FILE: frames, the median and 99th "
                   "percentile milliseconds of each phase, draw calls, triangles, allocations, objects and "
                   "memory (headless frames are then drawn; see docs/performance.md)")
        ->type_name("FILE");
    cli.add_flag("--fps-probe", options.fpsProbe,
                 "Show the frame rate and the device's memory over the game");
    // Counts from 1, unlike --frames, so a run of no events is refused.
    CLI::Option* monkey =
        cli.add_option(
               "--monkey", options.monkey,
               "Feed N random taps, drags, back keys, waits and leaves of the app into every screen, "
               "checking the game's "
               "invariants after every frame; prints one JSON line and exits 0, or 1 at the first broken "
               "invariant (use --headless and a --data-dir to throw away)")
            ->check(Within<int64_t>(1, int64_t{1} << 40, "a whole number of events from 1 to 2^40"))
            ->type_name("N");
    CLI::Option* levels = cli.add_option("--levels", options.levels,
                                         "With --autoplay: play this many levels in a row, then exit")
                              ->check(Within(1, 1000000, "a whole number of levels from 1 to 1000000"))
                              ->type_name("N");
    // Options that do nothing together are refused rather than ignored: only a bot plays levels, and
    // a scenario, a bot and the monkey each drive the input alone.
    levels->needs(autoplay);
    reaction->needs(autoplay);
    poseError->needs(autoplay);
    // CLI11 applies an exclusion in both directions, so three declarations cover each pairing of
    // script, bot and monkey.
    script->excludes(autoplay)->excludes(monkey);
    monkey->excludes(autoplay);
    screenshotEvery->needs(screenshotDir);
    // The insets against the screen they are for, once both are known.
    cli.final_callback([&options] {
        // Runs once the whole command line is parsed, so the order of the options does not matter.
        // Throwing a ValidationError makes a misfit look to the caller like other bad option
        // values.
        if (std::string problem = CheckSafeArea(options); !problem.empty()) {
            throw CLI::ValidationError("--safe-area", problem);
        }
    });
}

// Gives 720x1280 headless and 450x800 in a window, unless --size is set, which overrides either.
// The mode is a parameter, so a caller can ask for a mode other than the one in `options`.
void ScreenSize(const GameOptions& options, bool headless, int& width, int& height) {
    width = headless ? 720 : 450;
    height = headless ? 1280 : 800;
    if (!options.size.empty()) {
        // The result is not tested, so the text must already have passed ParseSize. With "300x"
        // the width would become 300 while the height kept its default.
        ParseSize(options.size, width, height);
    }
}

// Returns an empty string when the insets fit or none were given, otherwise the message for the
// player.
std::string CheckSafeArea(const GameOptions& options) {
    if (options.safeArea.empty()) {
        return {};
    }
    const std::optional<engine::SafeInsets> insets = engine::ParseSafeInsets(options.safeArea);
    // The form is tested again so that the function also works on options that were not filled by
    // the parser, and the optional is never read while empty.
    if (!insets) {
        return fmt::format("'{}' is not four whole pixel counts TOP,RIGHT,BOTTOM,LEFT", options.safeArea);
    }
    int w = 0;
    int h = 0;
    // The verdict depends on the screen: 132,0,96,0 takes 228 pixels of height, leaving 1052 of
    // 1280 headless but 572 of 800 in the default window.
    ScreenSize(options, options.headless, w, h);
    if (!engine::UsableInsets(*insets, w, h)) {
        return fmt::format("{} leaves less than half of the {}x{} screen's width or height inside",
                           options.safeArea, w, h);
    }
    return {};
}

// Splits at the first x and converts each side: "450x800" gives 450 and 800. The outputs may be
// changed even when it returns false, so a caller should use them only on success.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const std::string_view w(text.data(), x);
    const std::string_view h(text.data() + x + 1, text.size() - x - 1);
    // from_chars skips no blanks and takes no plus sign, so " 450" and "+450" fail. It stops at
    // the first character that is not a digit and returns that place for the test below.
    const auto [pw, ew] = std::from_chars(w.data(), w.data() + w.size(), width);
    const auto [ph, eh] = std::from_chars(h.data(), h.data() + h.size(), height);
    // Each number must use up its whole side: in "450x800x2" the second stops at the next x and is
    // refused. The limits come last because the values are only known to be set once both
    // conversions have succeeded. They include 64 and 8192, and also rule out negative numbers,
    // which from_chars accepts.
    return ew == std::errc{} && eh == std::errc{} && pw == w.data() + w.size() && ph == h.data() + h.size() &&
           width >= 64 && height >= 64 && width <= 8192 && height <= 8192;
}
