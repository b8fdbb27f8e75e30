// ScenarioScriptFuzz: any text through the scenario parser. It reads into steps or fails with
// "FILE:LINE: reason" at a line of the text; every step read has the arguments its verb takes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/bot/ScenarioScript.h"

namespace {

// Runs the parser once per input and checks whichever of its two results comes back. A failed
// parse has its error string taken apart into file, line number and reason. A successful one has
// its steps walked in order, each held against the verb tables below. Those tables are a second
// statement of the script's grammar, so a change to a verb's arguments has to be made here too.
constexpr std::string_view kSource = "fuzz.txt";

// The numeric arguments of each verb; every other verb takes none.
int NumbersOf(std::string_view verb) {
    if (verb == "wait" || verb == "wait-real" || verb == "hold" || verb == "pad-hold") {
        return 1;
    }
    if (verb == "press" || verb == "release" || verb == "tap" || verb == "pad-stick" ||
        verb == "expect ratio") {
        return 2;
    }
    return verb == "drag" ? 5 : 0;
}

bool TakesName(std::string_view verb) {
    // "expect ratio" is left out because its arguments are two numbers. "hold" and "pad-hold" take
    // a name as well as their one number.
    return (verb.starts_with("expect ") && verb != "expect ratio") || verb == "tap-named" ||
           verb == "screenshot" || verb == "key" || verb == "hold" || verb == "pad" || verb == "pad-hold" ||
           verb == "enter-menu" || verb == "set-save" || verb == "app";
}

// NumbersOf and TakesName answer 0 and false for a verb they don't list, so only this list catches
// an unknown one.
constexpr std::string_view kVerbs[] = {
    "wait",         "wait-real",    "press",         "release",      "tap",           "drag",
    "back",         "tap-named",    "screenshot",    "expect menu",  "expect dialog", "expect label",
    "expect save",  "expect state", "expect passed", "expect shown", "expect hidden", "expect focus",
    "expect ratio", "key",          "hold",          "pad",          "pad-hold",      "pad-stick",
    "enter-menu",   "set-save",     "app",
};

// Lines as the parser counts them: cut at line feeds, a last line without one included.
int LineCount(std::string_view text) {
    const auto feeds = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // "a\nb" has one feed and counts 2 lines, "a\n" counts 1, and empty text 0, so no error line
    // can be valid for empty text.
    return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const int lines = LineCount(text);
    std::string error;
    const std::optional<test::ScenarioScript> script =
        test::ScenarioScript::Parse(text, std::string(kSource), &error);

    if (!script) {
        const std::string prefix = std::string(kSource) + ":";
        fuzz::Check(error.starts_with(prefix), "a parse error does not name the file");
        // The search starts past the prefix: in "fuzz.txt:12: bad" the prefix is 9 long, the colon
        // is found at 11, and the number is the 2 characters between.
        const size_t colon = error.find(": ", prefix.size());
        fuzz::Check(colon != std::string::npos && colon + 2 < error.size(), "a parse error has no reason");
        const std::string number = error.substr(prefix.size(), colon - prefix.size());
        // Digits only, and at most nine of them: 999999999 still fits an int, so std::stoi cannot
        // throw.
        fuzz::Check(
            !number.empty() && number.size() < 10 &&
                std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }),
            "a parse error has no line number");
        const int line = std::stoi(number);
        fuzz::Check(line >= 1 && line <= lines, "a parse error names a line the text does not have");
        return 0;
    }

    int previous = 0;
    for (const test::ScenarioScript::Step& step : script->steps()) {
        // Strictly rising from 0: a line gives at most one step, while lines without a step may
        // lie between.
        fuzz::Check(step.line > previous && step.line <= lines, "a step's line is out of order or range");
        previous = step.line;
        fuzz::Check(std::find(std::begin(kVerbs), std::end(kVerbs), step.verb) != std::end(kVerbs),
                    "a step has an unknown verb");
        fuzz::Check(static_cast<int>(step.numbers.size()) == NumbersOf(step.verb),
                    "a step has another count of numbers than its verb takes");
        for (const float n : step.numbers) {
            fuzz::Check(std::isfinite(n), "a step has a number that is not finite");
        }
        if (step.verb == "wait" || step.verb == "wait-real" || step.verb == "drag" || step.verb == "hold" ||
            step.verb == "pad-hold") {
            // The time is the last number, the fifth for "drag"; the count check above ensures
            // there is one.
            fuzz::Check(step.numbers.back() >= 0.0f, "a step waits a negative time");
        }
        if (TakesName(step.verb)) {
            fuzz::Check(!step.name.empty() && step.name.find_first_of(" \t") == std::string::npos,
                        "a step's name is empty or not one word");
        } else {
            fuzz::Check(step.name.empty() && step.text.empty(), "a step without a name has one");
        }
    }
    return 0;
}
