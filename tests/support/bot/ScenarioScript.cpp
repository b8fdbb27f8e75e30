/*
 * Reads a small line-based script and plays it against the running game, sending touches through
 * engine::Input, keys through the SDL event queue and controller input through a virtual joystick.
 * Load hands the file's text to Parse, which turns it into steps and refuses the script at the
 * first bad line, so the running code relies on argument counts and names being right.
 * BeforeFrame, called once ahead of a frame, first finishes what an earlier step left pending (a
 * hold, a release, a drag) and then runs steps until one needs a frame of its own. Failed checks
 * collect in m_Failures without stopping the script.
 */
#include "tests/support/bot/ScenarioScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIFocusGroup.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/bot/UiProbe.h"

namespace test {
namespace {

using ui::BaseName;

// A message as the terminal shows it: control bytes of a bad script as \xNN, never raw.
std::string ScriptEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xe2 would be negative,
        // count as below 0x20 and be escaped. As it is, bytes from 0x80 up pass through, which
        // keeps non-ASCII text readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    return out;
}

// The number has to fill the text: "12a" stops from_chars early, "" and "+5" give no number, and a
// value beyond int sets ec. `value` may be null when just the check is wanted, and is left
// untouched on failure.
bool ScriptWholeNumber(std::string_view text, int* value) {
    int number = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) {
        return false;
    }
    if (value != nullptr) {
        *value = number;
    }
    return true;
}

// What a key of the save holds, as the game stores it: "int", "int list" (LevelData, "3|0|7"), or
// empty for a key the game does not store.
std::string_view ScriptSaveKind(std::string_view key) {
    // A role flag carries its id in the key: "RoleFlag3" leaves "3" after the eight letters and is
    // an int, while "RoleFlag" and "RoleFlag0" are refused. This has to come before the lookup by
    // name below, which knows no ids.
    if (key.starts_with("RoleFlag")) {
        int id = 0;
        return ScriptWholeNumber(key.substr(8), &id) && id > 0 ? "int" : "";
    }
    if (key == "BonusCount") {
        return "int";
    }
    const auto type = LocalDataTypeFromName(key);
    if (!type || *type == LocalDataType::RoleFlag) {
        return "";
    }
    return *type == LocalDataType::LevelData ? "int list" : "int";
}

// A screenshot name is a plain file name in the screenshot folder: no folder part, no climbing out.
bool ScriptShotName(std::string_view name) {
    // The leading dot is barred to keep out ".." and hidden files, and slashes fail the character
    // test. The emptiness test comes first because front() on an empty view is undefined.
    return !name.empty() && name.size() <= 64 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
           });
}

// The grammar of one step. Parse reads the arguments in the order numbers, word, rest of line, or
// with nameFirst the word ahead of the numbers, as in "hold Space 0.5".
struct Verb {
    const char* name;
    int numbers;             // numeric arguments
    bool takesName;          // a word after the numbers
    bool takesText;          // the rest of the line after the name
    bool nameFirst = false;  // the word comes before the numbers
};

// The two-word names match what Parse builds for "expect": both words joined by a single space.
// Where a step takes a time, it is the last number, so "drag" reads x, y, sideways way, downward
// way, seconds. A new row also needs a branch in Run or Expect; a verb that neither knows would
// pass without doing anything.
constexpr Verb kVerbs[] = {
    {"wait", 1, false, false},         {"wait-real", 1, false, false},
    {"press", 2, false, false},        {"release", 2, false, false},
    {"tap", 2, false, false},          {"drag", 5, false, false},
    {"back", 0, false, false},         {"tap-named", 0, true, false},
    {"screenshot", 0, true, false},    {"expect menu", 0, true, false},
    {"expect dialog", 0, true, false}, {"expect label", 0, true, true},
    {"expect save", 0, true, true},    {"expect state", 0, true, false},
    {"expect passed", 0, true, false}, {"expect shown", 0, true, false},
    {"expect hidden", 0, true, false}, {"expect focus", 0, true, false},
    {"expect ratio", 2, false, false}, {"expect safe-area", 0, false, false},
    {"key", 0, true, false},           {"hold", 1, true, false, true},
    {"pad", 0, true, false},           {"pad-hold", 1, true, false, true},
    {"pad-stick", 2, false, false},    {"enter-menu", 0, true, false},
    {"set-save", 0, true, true},       {"app", 0, true, false},
};

struct AppEventName {
    const char* name;
    engine::FocusTracker::Event event;
};

constexpr AppEventName kAppEvents[] = {
    {"focus-lost", engine::FocusTracker::Event::FocusLost},
    {"focus-gained", engine::FocusTracker::Event::FocusGained},
    {"minimized", engine::FocusTracker::Event::Minimized},
    {"restored", engine::FocusTracker::Event::Restored},
    {"hidden", engine::FocusTracker::Event::Hidden},
    {"shown", engine::FocusTracker::Event::Shown},
    {"background", engine::FocusTracker::Event::WillEnterBackground},
    {"foreground", engine::FocusTracker::Event::DidEnterForeground},
};

// The pointer leads into the constant table, so it stays valid for the whole run. Parse refuses
// names that give null here, and Run dereferences the result on that ground.
const AppEventName* AppEventOf(std::string_view name) {
    for (const AppEventName& e : kAppEvents) {
        if (name == e.name) {
            return &e;
        }
    }
    return nullptr;
}

constexpr std::string_view kShift = "Shift+";

// A key step's key: its SDL scancode (SDL_SCANCODE_UNKNOWN for none) and whether shift is held.
SDL_Scancode KeyOf(std::string_view name, bool* shift) {
    // "Shift+Tab" sets the flag and leaves "Tab" for the lookup. The prefix is matched with its
    // exact case.
    const bool shifted = name.starts_with(kShift);
    if (shift != nullptr) {
        *shift = shifted;
    }
    if (shifted) {
        name.remove_prefix(kShift.size());
    }
    // SDL wants a terminated C string, which a view into the script's text is not, hence the copy.
    return SDL_GetScancodeFromName(std::string(name).c_str());
}

// A controller step's button, or SDL_CONTROLLER_BUTTON_INVALID.
SDL_GameControllerButton ButtonOf(const std::string& name) {
    return SDL_GameControllerGetButtonFromString(name.c_str());
}

// Queues the event as the keyboard would, so the game meets it when it next takes events from SDL.
// Zeroing the event leaves its repeat count at 0, which marks a fresh press. SDL_PushEvent gives 1
// when queued, 0 when an event filter dropped it and a negative value on error; the last two both
// count as failure.
bool PushKey(int scancode, int mod, bool down) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = static_cast<Uint16>(mod);
    return SDL_PushEvent(&event) == 1;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // The carriage return is cut at the back because Parse splits at '\n', which leaves it there
    // in files with Windows line ends.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The next word of `rest`, removed from it.
std::string_view Word(std::string_view& rest) {
    rest = Trim(rest);
    const size_t end = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, end);
    // With no blank left, `end` is npos and substr(npos) would throw, so the last word empties
    // `rest` instead. For "drag 10 20" the word is "drag" and " 10 20" remains; on an empty rest
    // the word is empty, which callers take as a missing argument.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return word;
}

// from_chars also reads "inf" and "nan", which the isfinite test turns away. `out` is looked at
// after the error code, so a failed conversion is not judged by its value.
bool Number(std::string_view word, float& out) {
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc{} && ptr == word.data() + word.size() && std::isfinite(out);
}

engine::Scene* ActiveScene() {
    return engine::Scene::Active();
}

// The menu slot of a menu's name ("StartMenu"), or Max.
E_MenuType MenuTypeOf(std::string_view name) {
    for (int i = 0; i < static_cast<int>(E_MenuType::Max); ++i) {
        if (name == ShellManager::MenuName(static_cast<E_MenuType>(i))) {
            return static_cast<E_MenuType>(i);
        }
    }
    return E_MenuType::Max;
}

// Goes through the scene's roots in order and returns the first enabled component whose object has
// that name, so with duplicates the earliest wins. Null when there is no scene or no match.
template <class T>
T* FindActive(std::string_view name) {
    engine::Scene* scene = ActiveScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < scene->rootCount(); ++i) {
        std::vector<T*> found;
        scene->GetRoot(i)->GetComponentsInChildren<T>(found);
        for (T* c : found) {
            if (c->enabled() && BaseName(c->gameObject()) == name) {
                return c;
            }
        }
    }
    return nullptr;
}

// Whether an object named `name` is active in the hierarchy under obj (obj included).
bool AnyShown(const engine::GameObject& obj, std::string_view name) {
    // An inactive object ends the search of its whole branch, since nothing below it can be active
    // in the hierarchy.
    if (!obj.activeInHierarchy()) {
        return false;
    }
    if (BaseName(obj) == name) {
        return true;
    }
    for (size_t i = 0; i < obj.childCount(); ++i) {
        if (AnyShown(*obj.GetChild(i), name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// A virtual game controller: SDL announces it to the game as it would a real one plugged in.
struct ScenarioScript::VirtualPad {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;

    // The destructor closes the joystick and detaches the device, so a copy would do both twice.
    VirtualPad() = default;
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad() {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
        }
        // SDL detaches by device index, and indices shift as controllers come and go. The pad
        // therefore keeps its instance id, which stays the same, and looks up the current index
        // here.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }

    // Null, with the reason, where the game runs without controllers.
    static std::unique_ptr<VirtualPad> Attach(std::string* error) {
        // `error` must not be null: both failure paths write to it.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
            *error = "the game runs without game controllers";
            return nullptr;
        }
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // One axis and one button for each that SDL's controller enums name, which lets RunPad
        // pass those enum values directly as the joystick's indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Scenario controller";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        auto pad = std::make_unique<VirtualPad>();
        pad->joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (pad->joystick == nullptr) {
            *error = std::string("no virtual controller: ") + SDL_GetError();
            // The device exists but could not be opened, so the pad's id is still -1 and its
            // destructor would not find it; it has to be detached by index here. The SDL error is
            // read first, before another SDL call can replace it.
            if (index >= 0) {
                SDL_JoystickDetachVirtual(index);
            }
            return nullptr;
        }
        pad->id = SDL_JoystickInstanceID(pad->joystick);
        return pad;
    }
};

// These are defaulted here and not in the header because destroying or moving m_Pad needs the full
// definition of VirtualPad, which is above.
ScenarioScript::ScenarioScript() = default;
ScenarioScript::~ScenarioScript() = default;
ScenarioScript::ScenarioScript(ScenarioScript&&) noexcept = default;
ScenarioScript& ScenarioScript::operator=(ScenarioScript&&) noexcept = default;

std::optional<ScenarioScript> ScenarioScript::Load(const std::filesystem::path& file, std::string* error) {
    // Binary mode keeps the bytes as they are on disk; Trim deals with carriage returns.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error != nullptr) {
            *error = fmt::format("{}: cannot be read", file.string());
        }
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

std::optional<ScenarioScript> ScenarioScript::Parse(std::string_view text, std::string source,
                                                    std::string* error) {
    // `error` may be null, and otherwise gets the source, the line and the reason of the first bad
    // line. No partly read script is returned. Empty text gives a script without steps, which is
    // not an error.
    ScenarioScript script;
    script.m_Source = std::move(source);
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = ScriptEscaped(fmt::format("{}:{}: {}", script.m_Source, lineNumber, why));
        }
        return std::nullopt;
    };
    while (!text.empty()) {
        // Counted ahead of the skip below, so blank and comment lines are included and the number
        // matches what an editor shows.
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A '#' starts a comment only as the first character of the trimmed line; further on it
        // belongs to the step's arguments.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string_view rest = line;
        std::string verb(Word(rest));
        // "expect" takes its second word into the verb before the table lookup. A bare "expect"
        // becomes "expect " and matches no row, so it ends as an unknown step.
        if (verb == "expect") {
            verb += " ";
            verb += Word(rest);
        }
        const Verb* known = nullptr;
        for (const Verb& v : kVerbs) {
            if (verb == v.name) {
                known = &v;
            }
        }
        if (known == nullptr) {
            return fail(fmt::format("unknown step '{}'", line));
        }
        Step step;
        step.line = lineNumber;
        step.verb = verb;
        if (known->nameFirst) {
            step.name = std::string(Word(rest));
            if (step.name.empty()) {
                return fail(fmt::format("'{}' needs a name", verb));
            }
        }
        for (int i = 0; i < known->numbers; ++i) {
            float value = 0.0f;
            const std::string_view word = Word(rest);
            if (!Number(word, value)) {
                return fail(
                    fmt::format("'{}' needs {} numbers; '{}' is not one", verb, known->numbers, word));
            }
            step.numbers.push_back(value);
        }
        if (known->takesName && !known->nameFirst) {
            step.name = std::string(Word(rest));
            if (step.name.empty()) {
                return fail(fmt::format("'{}' needs a name", verb));
            }
        }
        if (known->takesText) {
            // Blanks inside the text are kept and those at its ends are cut. The text may be
            // empty: "expect label Title" asks for a label that reads nothing.
            step.text = std::string(Trim(rest));
            rest = {};
        }
        if (!Trim(rest).empty()) {
            return fail(fmt::format("'{}' has more than it takes: '{}'", verb, Trim(rest)));
        }
        // The verb tests guard numbers.back(), which is undefined on an empty list. Zero is
        // allowed and means the shortest wait, hold or drag.
        if ((verb == "wait" || verb == "wait-real" || verb == "drag" || verb == "hold" ||
             verb == "pad-hold") &&
            step.numbers.back() < 0.0f) {
            return fail(fmt::format("'{}' takes no negative time", verb));
        }
        if (verb == "expect state" && step.name != "UI" && step.name != "GAME") {
            return fail("'expect state' takes UI or GAME");
        }
        if ((verb == "key" || verb == "hold") && KeyOf(step.name, nullptr) == SDL_SCANCODE_UNKNOWN) {
            return fail(fmt::format("'{}': no key is named '{}'", verb, step.name));
        }
        // "attach" and "detach" are commands of "pad" and not buttons, so they skip the button
        // lookup; "pad-hold" has no such words.
        if ((verb == "pad" && step.name != "attach" && step.name != "detach" &&
             ButtonOf(step.name) == SDL_CONTROLLER_BUTTON_INVALID) ||
            (verb == "pad-hold" && ButtonOf(step.name) == SDL_CONTROLLER_BUTTON_INVALID)) {
            return fail(fmt::format("'{}': a controller has no button '{}'", verb, step.name));
        }
        // Keeps the scaled value in RunPad within a Sint16: 1 becomes 32767, while 1.1 would
        // overflow it.
        if (verb == "pad-stick" && (std::abs(step.numbers[0]) > 1.0f || std::abs(step.numbers[1]) > 1.0f)) {
            return fail("'pad-stick' takes positions from -1 to 1");
        }
        if (verb == "expect ratio" && step.numbers[0] > step.numbers[1]) {
            return fail("'expect ratio' takes the lower bound first");
        }
        if (verb == "app" && AppEventOf(step.name) == nullptr) {
            return fail(fmt::format("'app': no event is named '{}'", step.name));
        }
        if (verb == "screenshot" && !ScriptShotName(step.name)) {
            return fail(
                fmt::format("'screenshot': '{}' is not a plain file name (letters, digits, '_', '-' "
                            "and '.', not first)",
                            step.name));
        }
        if (verb == "set-save") {
            const std::string_view kind = ScriptSaveKind(step.name);
            if (kind.empty()) {
                return fail(fmt::format("'set-save': the game stores nothing under '{}'", step.name));
            }
            bool sound = true;
            if (kind == "int") {
                sound = ScriptWholeNumber(step.text, nullptr);
            } else {
                // Checks the list part by part: "3|0|7" gives "3", "0" and "7". An empty part is
                // no whole number, so "3||7", a trailing '|' and an empty text are refused. One
                // bad part keeps `sound` false for the rest.
                std::string_view parts = step.text;
                for (;;) {
                    const size_t bar = parts.find('|');
                    sound = sound && ScriptWholeNumber(parts.substr(0, bar), nullptr);
                    if (bar == std::string_view::npos) {
                        break;
                    }
                    parts = parts.substr(bar + 1);
                }
            }
            if (!sound) {
                return fail(fmt::format("'set-save': {} holds {}, not '{}'", step.name,
                                        kind == "int" ? "a whole number" : "whole numbers joined by '|'",
                                        step.text));
            }
        }
        if (verb == "enter-menu" && MenuTypeOf(step.name) == E_MenuType::Max) {
            return fail(fmt::format("'enter-menu': no menu is named '{}'", step.name));
        }
        script.m_Steps.push_back(std::move(step));
    }
    return script;
}

// Script positions count from the top left with y down, while UI units count from the centre with
// y up; the top left (0, 0) becomes minus half the design width and plus half the design height.
// The first UI root of the active scene then does the mapping.
glm::vec2 ScenarioScript::DesignToScreen(glm::vec2 design) {
    const glm::vec2 ui(design.x - 0.5f * engine::UIRoot::kDesignWidth,
                       0.5f * engine::UIRoot::kDesignHeight - design.y);
    for (engine::UIRoot* root : engine::UIRoot::allRoots()) {
        if (&root->gameObject().scene() == ActiveScene()) {
            return root->UIToScreen(ui);
        }
    }
    // Without a UI root the design is scaled by screen height and centred sideways, so its middle
    // lands on half the screen width whatever the aspect ratio.
    const float scale = static_cast<float>(engine::Screen::height()) / engine::UIRoot::kDesignHeight;
    return {0.5f * static_cast<float>(engine::Screen::width()) + ui.x * scale, design.y * scale};
}

// Notes the failure and lets the script go on, so one run can report several.
void ScenarioScript::Fail(const Step& step, const std::string& what) {
    m_Failures.push_back(
        ScriptEscaped(fmt::format("{}:{}: {} {}{}{} — {}", m_Source, step.line, step.verb, step.name,
                                  step.text.empty() ? "" : " ", step.text, what)));
}

void ScenarioScript::ScreenshotFailed(const std::string& why) {
    // A shot can fail after its step has already counted as done, so the failure is traced back
    // through m_LastShot. When that is no index into m_Steps, the message goes without a line.
    if (m_LastShot < m_Steps.size()) {
        Fail(m_Steps[m_LastShot], "the screenshot was not written: " + why);
    } else {
        m_Failures.push_back(
            ScriptEscaped(fmt::format("{}: a screenshot was not written: {}", m_Source, why)));
    }
}

// Receives the steps Run has no branch for. Apart from the ratio, values are compared as text, and
// something absent reads "none", so "expect dialog none" passes while no dialog is open.
void ScenarioScript::Expect(const Step& step) {
    if (step.verb == "expect menu") {
        ShellManager* shell = ShellManager::Instance;
        const ShellMenu* menu = shell != nullptr ? shell->activeMenu.Get() : nullptr;
        const std::string actual = menu != nullptr ? BaseName(menu->gameObject()) : "none";
        if (actual != step.name) {
            Fail(step, "the active menu is " + actual);
        }
    } else if (step.verb == "expect dialog") {
        const engine::GameObject* dialog = ui::TopDialog();
        const std::string actual = dialog != nullptr ? BaseName(*dialog) : "none";
        if (actual != step.name) {
            Fail(step, "the top dialog is " + actual);
        }
    } else if (step.verb == "expect label") {
        const engine::UILabel* label = FindActive<engine::UILabel>(step.name);
        if (label == nullptr) {
            Fail(step, "no active label of that name");
        } else if (label->text != step.text) {
            Fail(step, "the label reads '" + label->text + "'");
        }
    } else if (step.verb == "expect save") {
        const std::string actual = LocalDataManager::GetLocalData(std::string_view(step.name), std::string());
        // INT32_MIN is the default that tells "no number" from a stored 0. When it comes back, the
        // text reading above is compared instead, as for a list like "3|0|7".
        const int number = LocalDataManager::GetLocalData(std::string_view(step.name), INT32_MIN);
        const std::string shown = number != INT32_MIN ? std::to_string(number) : actual;
        if (shown != step.text) {
            Fail(step, "the save holds '" + shown + "'");
        }
    } else if (step.verb == "expect passed") {
        const GameManager* manager = GameManager::Instance;
        const Player* runner = manager != nullptr ? manager->player.Get() : nullptr;
        // Compared as written in the script: with three walls passed, "3" matches and "03" does
        // not.
        const std::string actual = runner != nullptr ? std::to_string(runner->passedDoor) : "no runner";
        if (actual != step.name) {
            Fail(step, "walls passed: " + actual);
        }
    } else if (step.verb == "expect shown" || step.verb == "expect hidden") {
        bool shown = false;
        if (engine::Scene* scene = ActiveScene()) {
            for (size_t i = 0; i < scene->rootCount() && !shown; ++i) {
                shown = AnyShown(*scene->GetRoot(i), step.name);
            }
        }
        // One search serves both verbs: the step fails when the finding differs from what the verb
        // wants. With no scene nothing is shown, so "expect hidden" passes.
        if (shown != (step.verb == "expect shown")) {
            Fail(step, shown ? "an object of that name is shown" : "no object of that name is shown");
        }
    } else if (step.verb == "expect focus") {
        const engine::GameObject* dialog = ui::TopDialog();
        const auto* focus = dialog != nullptr ? dialog->GetComponent<engine::UIFocusGroup>() : nullptr;
        const engine::UIBoxCollider* button = focus != nullptr ? focus->focused() : nullptr;
        const std::string actual = button != nullptr ? BaseName(button->gameObject()) : "none";
        if (actual != step.name) {
            Fail(step, "the focus is on " + actual);
        }
    } else if (step.verb == "expect ratio") {
        const GameManager* manager = GameManager::Instance;
        const Player* runner = manager != nullptr ? manager->player.Get() : nullptr;
        const AnimatorController* pose = runner != nullptr ? runner->animatorController.Get() : nullptr;
        if (pose == nullptr) {
            // Both bounds are inside the range, so equal bounds ask for exactly that ratio.
            Fail(step, "no runner");
        } else if (pose->ratio < step.numbers[0] || pose->ratio > step.numbers[1]) {
            Fail(step, fmt::format("the ratio is {:.3f}, not within {} .. {}", pose->ratio, step.numbers[0],
                                   step.numbers[1]));
        }
    } else if (step.verb == "expect safe-area") {
        const std::vector<std::string> outside = ui::OutsideSafeArea();
        // One step can add several failures here, one for each entry in the list.
        for (const std::string& what : outside) {
            Fail(step, what + " reaches out of the safe area");
        }
    } else if (step.verb == "expect state") {
        const GameManager* manager = GameManager::Instance;
        // Without a manager the state reads "none", which fails either way because Parse admits
        // just UI and GAME. Any state other than GAME counts as UI.
        const std::string actual = manager == nullptr                               ? "none"
                                   : manager->State() == GameManager::E_State::GAME ? "GAME"
                                                                                    : "UI";
        if (actual != step.name) {
            Fail(step, "the state is " + actual);
        }
    }
}

// Returns false only while a wait is still running, which makes BeforeFrame call it again with the
// same step. A failed step returns true, so the script moves on.
bool ScenarioScript::Run(Step& step, const ScreenshotFn& screenshot,
                         const std::filesystem::path& screenshotDir) {
    const glm::vec2 at =
        step.numbers.size() >= 2 ? DesignToScreen({step.numbers[0], step.numbers[1]}) : glm::vec2(0.0f);
    if (step.verb == "wait" || step.verb == "wait-real") {
        // The first call sets the clock and already takes off the current frame. At 0.02 s a
        // frame, "wait 0.05" leaves 0.03, 0.01 and then -0.01, so it ends on the third call.
        if (!m_Waiting) {
            m_Waiting = true;
            m_WaitReal = step.verb == "wait-real";
            m_WaitLeft = step.numbers[0];
        }
        m_WaitLeft -= m_WaitReal ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        // The small margin absorbs rounding from the repeated subtraction, which could otherwise
        // cost one more frame.
        if (m_WaitLeft > 1e-6) {
            return false;
        }
        m_Waiting = false;
    } else if (step.verb == "press") {
        // No release is armed, unlike for a tap: the finger stays down until a "release" step
        // lifts it.
        engine::Input::PointerDown(at);
    } else if (step.verb == "release") {
        engine::Input::PointerUp(at);
    } else if (step.verb == "tap" || step.verb == "tap-named") {
        glm::vec2 point = at;
        if (step.verb == "tap-named") {
            // What the player sees first: the dialog on top, then everything else.
            const engine::GameObject* top = ui::TopDialog();
            const engine::UIBoxCollider* button = top != nullptr ? ui::FindButton(step.name, top) : nullptr;
            if (button == nullptr) {
                button = ui::FindButton(step.name);
            }
            if (button == nullptr) {
                // Returning before PointerDown leaves m_Releasing unset, so a missed tap sends no
                // stray release.
                Fail(step, "no active clickable widget of that name");
                return true;
            }
            const std::optional<glm::vec2> tap = ui::TapPoint(*button);
            if (!tap) {
                Fail(step, "the widget is not under a UI root");
                return true;
            }
            point = *tap;
        }
        // The finger goes down now and comes up at the same point on the next BeforeFrame, which
        // gives the game a frame with the touch held.
        engine::Input::PointerDown(point);
        m_Releasing = true;
        m_ReleaseBack = false;
        m_ReleaseAt = point;
    } else if (step.verb == "drag") {
        m_Dragging = true;
        m_DragFrom = at;
        const float scale = static_cast<float>(engine::Screen::height()) / engine::UIRoot::kDesignHeight;
        // A distance needs the scale but no shift of origin, and both design and screen y run
        // downwards, so no sign flips. On a screen half the design height, 100 units become 50
        // pixels.
        m_DragBy = glm::vec2(step.numbers[2], step.numbers[3]) * scale;
        m_DragLength = step.numbers[4];
        m_DragTime = 0.0;
        engine::Input::PointerDown(at);
    } else if (step.verb == "back") {
        engine::Input::BackKeyDown();
        m_Releasing = true;
        m_ReleaseBack = true;
    } else if (step.verb == "key" || step.verb == "hold") {
        bool shift = false;
        const SDL_Scancode code = KeyOf(step.name, &shift);
        const int mod = shift ? KMOD_LSHIFT : KMOD_NONE;
        // The held key is recorded after the push succeeded, so a press that was not sent gets no
        // release either.
        if (!PushKey(code, mod, true)) {
            Fail(step, std::string("the key could not be sent: ") + SDL_GetError());
            return true;
        }
        m_HeldKey = code;
        m_HeldKeyMod = mod;
        // A plain "key" holds for zero seconds, so ReleaseHeld lets it go on the next frame.
        m_HoldLeft = step.verb == "hold" ? step.numbers[0] : 0.0;
    } else if (step.verb == "pad" || step.verb == "pad-hold" || step.verb == "pad-stick") {
        RunPad(step);
    } else if (step.verb == "app") {
        if (m_AppEvents) {
            m_AppEvents(AppEventOf(step.name)->event);
        } else {
            Fail(step, "no app takes the event");
        }
    } else if (step.verb == "set-save") {
        // Stored as the game stores the key (checked when the script was read): ints as numbers, the
        // stored layout as its text.
        int number = 0;
        // The text is parsed again to store an int as an int; a list goes in as its text. The form
        // was checked by Parse, so the else branch gets lists.
        if (ScriptSaveKind(step.name) == "int" && ScriptWholeNumber(step.text, &number)) {
            LocalDataManager::SetLocalData(std::string_view(step.name), number);
        } else {
            LocalDataManager::SetLocalData(std::string_view(step.name), step.text);
        }
    } else if (step.verb == "enter-menu") {
        if (ShellManager* shell = ShellManager::Instance) {
            shell->SetActiveMenu(MenuTypeOf(step.name));
        } else {
            Fail(step, "there is no shell");
        }
    } else if (step.verb == "screenshot") {
        // The index comes from the step's address, so `step` has to be the element inside m_Steps
        // and not a copy. It is set before the shot is tried, for ScreenshotFailed to find.
        m_LastShot = static_cast<size_t>(&step - m_Steps.data());
        if (screenshotDir.empty()) {
            Fail(step, "no --screenshot-dir given");
        } else if (!screenshot || !screenshot((screenshotDir / (step.name + ".png")).string())) {
            Fail(step, "nothing to draw on");
        }
    } else {
        Expect(step);
    }
    return true;
}

void ScenarioScript::RunPad(const Step& step) {
    if (step.name == "attach") {
        std::string error;
        // The old pad goes before the new one is made; the assignment alone would have both
        // attached for a moment.
        m_Pad.reset();
        m_Pad = VirtualPad::Attach(&error);
        if (!m_Pad) {
            Fail(step, error);
        }
        return;
    }
    if (step.name == "detach") {
        m_Pad.reset();
        return;
    }
    if (!m_Pad) {
        Fail(step, "no controller attached");
        return;
    }
    if (step.verb == "pad-stick") {
        // Scales -1..1 to the joystick's range: 0.5 gives 16383.5 and rounds to 16384. The stick
        // stays where it is put until another "pad-stick" or a detach.
        const auto raw = [](float v) { return static_cast<Sint16>(std::lround(v * 32767.0f)); };
        SDL_JoystickSetVirtualAxis(m_Pad->joystick, SDL_CONTROLLER_AXIS_LEFTX, raw(step.numbers[0]));
        SDL_JoystickSetVirtualAxis(m_Pad->joystick, SDL_CONTROLLER_AXIS_LEFTY, raw(step.numbers[1]));
        return;
    }
    const SDL_GameControllerButton button = ButtonOf(step.name);
    if (SDL_JoystickSetVirtualButton(m_Pad->joystick, button, SDL_PRESSED) != 0) {
        Fail(step, std::string("the button could not be pressed: ") + SDL_GetError());
        return;
    }
    // Remembered only after a successful press, so ReleaseHeld has nothing to lift when the press
    // failed.
    m_HeldButton = button;
    m_HoldLeft = step.verb == "pad-hold" ? step.numbers[0] : 0.0;
}

// True when nothing is held and steps may run. It counts in real time, so a hold also ends while
// game time stands still. At 0.02 s a frame, "hold Space 0.05" is released on the third frame
// after the press.
bool ScenarioScript::ReleaseHeld() {
    if (m_HeldKey < 0 && m_HeldButton < 0) {
        return true;
    }
    m_HoldLeft -= engine::Time::unscaledDeltaTime();
    if (m_HoldLeft > 1e-6) {
        return false;
    }
    if (m_HeldKey >= 0) {
        // The release carries the same modifier as the press, so a "Shift+" key goes up with shift
        // still marked.
        PushKey(m_HeldKey, m_HeldKeyMod, false);
        m_HeldKey = -1;
    }
    if (m_HeldButton >= 0) {
        if (m_Pad) {
            SDL_JoystickSetVirtualButton(m_Pad->joystick, m_HeldButton, SDL_RELEASED);
        }
        m_HeldButton = -1;
    }
    return false;  // the next step starts after the release
}

// Must be called once per frame, since holds, waits and drags each take off one frame's time per
// call. Pending work is served in a fixed order, and while any is left no new step starts.
void ScenarioScript::BeforeFrame(const ScreenshotFn& screenshot, const std::filesystem::path& screenshotDir) {
    if (!ReleaseHeld()) {
        return;
    }
    if (m_Releasing) {
        if (m_ReleaseBack) {
            engine::Input::BackKeyUp();
        } else {
            engine::Input::PointerUp(m_ReleaseAt);
        }
        m_Releasing = false;
        return;  // the next step starts after the release
    }
    if (m_Dragging) {
        m_DragTime += engine::Time::unscaledDeltaTime();
        // A drag of zero seconds would divide by zero, so it jumps to its end. With 0.1 s at 0.025
        // s a frame, t runs 0.25, 0.5, 0.75, 1.
        const float t =
            m_DragLength > 0.0 ? static_cast<float>(std::min(1.0, m_DragTime / m_DragLength)) : 1.0f;
        engine::Input::PointerMove(m_DragFrom + m_DragBy * t);
        if (t < 1.0f) {
            return;
        }
        // The last move reaches the full distance, and the finger lifts there one frame later
        // through the release branch above.
        m_Releasing = true;
        m_ReleaseBack = false;
        m_ReleaseAt = m_DragFrom + m_DragBy;
        m_Dragging = false;
        return;
    }
    // Steps that need no frame, such as checks, "set-save" or a wait that has just run out, follow
    // one another within the same frame.
    while (m_Next < m_Steps.size()) {
        Step& step = m_Steps[m_Next];
        if (!Run(step, screenshot, screenshotDir)) {
            return;
        }
        // Moves on before the return below, so a step that ends the frame is not run again on the
        // next one.
        ++m_Next;
        // Taps, drags and held input show in the flags. "press", "release" and the pad steps may
        // leave none set, so they are named here to give the game a frame to take each in.
        if (m_Releasing || m_Dragging || m_HeldKey >= 0 || m_HeldButton >= 0 || step.verb == "screenshot" ||
            step.verb == "press" || step.verb == "release" || step.verb.starts_with("pad")) {
            return;  // one touch event per frame, and a shot is the frame that follows
        }
    }
}

}  // namespace test
