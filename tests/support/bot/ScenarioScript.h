// ScenarioScript: a text file of steps played against the running game, one step per line: waits,
// touches and the back key in the 720 x 1280 design frame, screenshots, and expectations about the
// menus, dialogs, labels, the save and the game state. Lines starting with '#' are comments.
//
//   wait S | wait-real S | press X Y | release X Y | tap X Y | drag X Y DX DY S | back
//   tap-named NAME (the button of that name on the top dialog, else anywhere) | screenshot NAME
//   expect menu NAME | expect dialog NAME|none | expect label NAME TEXT | expect save KEY VALUE
//   expect state UI|GAME | expect passed N (walls the runner has passed in this run)
//   expect shown NAME | expect hidden NAME (some object of that name is / none is active)
//   app EVENT (the window or the phone reports focus-lost, focus-gained, minimized, restored, hidden,
//   shown, background or foreground, through the app's focus tracker)
//   expect focus NAME|none (the focused button of the top dialog) | expect ratio MIN MAX (the runner's
//   pose ratio lies between the two) | expect safe-area (every shown button, counter and text lies
//   inside the screen's safe area)
//   key KEY (a key pressed and released as SDL events: a letter, Tab, Return, Space, Escape, Left,
//   ..., "Shift+" before a name holds shift) | hold KEY S (held down for S seconds)
//   pad attach|detach (a virtual game controller, announced to the game as a real one is)
//   pad BUTTON (a, b, start, back, dpup, dpleft, leftshoulder, ...: pressed and released)
//   pad-hold BUTTON S | pad-stick X Y (the left stick, -1..1, where it stays until moved again)
//   enter-menu NAME (the shell enters that menu directly, for menus no screen leads to)
//   set-save KEY VALUE (writes the save, as a test's setup: a balance, a card count; screens show it
//   when they are next entered; the key is one the game stores and the value of its kind)
//   Screenshot names are plain file names inside the screenshot folder; a shot that cannot be written
//   fails its step.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/FocusTracker.h"

namespace test {

class ScenarioScript {
public:
    ScenarioScript();
    ~ScenarioScript();
    ScenarioScript(ScenarioScript&&) noexcept;
    ScenarioScript& operator=(ScenarioScript&&) noexcept;

    struct Step {
        int line = 0;
        std::string verb;            // "wait", "tap", "expect menu", ...
        std::vector<float> numbers;  // the numeric arguments
        std::string name;            // NAME, KEY, or the expected menu/dialog/state
        std::string text;            // TEXT of expect label, VALUE of expect save
    };
    // Asks the app to draw the coming frame into this PNG file; false when it cannot draw.
    using ScreenshotFn = std::function<bool(const std::string& path)>;
    // Hands a focus event to the app, as its SDL events are.
    using AppEventFn = std::function<void(engine::FocusTracker::Event)>;

    // Reads and checks a script; nothing, with "FILE:LINE: reason" in `error`, when a line is bad.
    static std::optional<ScenarioScript> Load(const std::filesystem::path& file, std::string* error);
    static std::optional<ScenarioScript> Parse(std::string_view text, std::string source, std::string* error);

    // Before each frame: runs the steps due now and feeds this frame's input. Screenshots go into
    // `screenshotDir` (a screenshot step without one fails).
    void BeforeFrame(const ScreenshotFn& screenshot, const std::filesystem::path& screenshotDir);

    // The app could not write the shot of the last screenshot step: that step fails with the reason.
    void ScreenshotFailed(const std::string& why);

    // Where the app steps go; without it they fail.
    void SetAppEvents(AppEventFn send) { m_AppEvents = std::move(send); }

    bool done() const {
        return m_Next >= m_Steps.size() && !m_Releasing && !m_Dragging && m_HeldKey < 0 && m_HeldButton < 0;
    }
    const std::vector<Step>& steps() const { return m_Steps; }
    // "FILE:LINE: <step> — <what was found>" for every expectation or action that did not hold.
    const std::vector<std::string>& failures() const { return m_Failures; }

    // The design frame point (top left origin, +y down) in screen pixels, through the scene's UI root
    // when there is one.
    static glm::vec2 DesignToScreen(glm::vec2 design);

private:
    struct VirtualPad;
    // Runs one step; false when it has to wait for a later frame.
    bool Run(Step& step, const ScreenshotFn& screenshot, const std::filesystem::path& screenshotDir);
    void RunPad(const Step& step);
    // Releases the key or the controller button held by the last step; false while it is still held.
    bool ReleaseHeld();
    void Fail(const Step& step, const std::string& what);
    void Expect(const Step& step);

    std::string m_Source;
    std::vector<Step> m_Steps;
    size_t m_Next = 0;
    bool m_Waiting = false;
    double m_WaitLeft = 0.0;
    bool m_WaitReal = false;
    // A tap or the back key is released the frame after it went down.
    bool m_Releasing = false;
    bool m_ReleaseBack = false;
    glm::vec2 m_ReleaseAt{0.0f};
    // A drag in progress.
    bool m_Dragging = false;
    glm::vec2 m_DragFrom{0.0f};
    glm::vec2 m_DragBy{0.0f};
    double m_DragLength = 0.0;
    double m_DragTime = 0.0;
    // A key (its SDL scancode) or a controller button held down, and for how much longer (seconds).
    int m_HeldKey = -1;
    int m_HeldKeyMod = 0;
    int m_HeldButton = -1;
    double m_HoldLeft = 0.0;
    std::unique_ptr<VirtualPad> m_Pad;
    std::vector<std::string> m_Failures;
    size_t m_LastShot = static_cast<size_t>(-1);  // the index of the last screenshot step run
    AppEventFn m_AppEvents;
};

}  // namespace test
