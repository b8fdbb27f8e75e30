// Host: the activity the game runs inside (ads, analytics, vibration, toasts, notifications). The game
// calls it by method name; it answers synchronously and calls back later as messages to a scene object.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Scene;

// A host's answer; monostate means "no answer" (void methods, unknown methods, no service).
using HostValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string>;
// An argument of a host call, in the kinds the host understands.
using HostArg = std::variant<bool, int32_t, std::string>;

class Host {
public:
    Host() = default;
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Runs the named host method with its arguments in order. Main thread only.
    virtual HostValue Call(std::string_view method, const std::vector<HostArg>& args) = 0;

    // True when the host puts the toasts it is asked for ("showToastShort", "showToastLong") on the
    // screen itself, as a phone's activity does; false leaves them to the game, which then draws its own
    // (a host that only logs them, or none at all).
    virtual bool ShowsToasts() const { return false; }

    // The scene whose root objects receive the host's callbacks; null detaches. The scene must outlive
    // the attachment (detach before destroying it).
    void SetCallbackTarget(Scene* scene);
    Scene* callbackTarget() const;

protected:
    // Queues object.method(arg) for the next frame's input phase of the attached scene. Safe from any
    // thread. False (and a warning) when no scene is attached.
    bool SendCallback(std::string_view object, std::string_view method, std::string_view arg);

private:
    mutable std::mutex m_TargetLock;
    Scene* m_Target = nullptr;
};

}  // namespace engine
