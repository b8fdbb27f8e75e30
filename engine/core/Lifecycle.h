// Lifecycle: what the game may ask of the application's life. Quit asks the app to end after the frame
// in progress (the phone's host finishes its activity the same way); the app layer reads the request.
#pragma once

namespace engine {

class Lifecycle {
public:
    static void Quit() { s_QuitRequested = true; }
    static bool quitRequested() { return s_QuitRequested; }
    // Back to a running application (tests, and an app that starts a new session).
    static void Reset() { s_QuitRequested = false; }

private:
    static inline bool s_QuitRequested = false;
};

}  // namespace engine
