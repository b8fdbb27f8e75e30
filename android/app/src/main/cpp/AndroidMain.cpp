// The phone's entry point: SDL's activity runs SDL_main (this main, renamed by SDL.h) on its game
// thread once the surface exists. The save lives in the app's files folder, the tables, layouts and UI
// fonts are read from the APK's assets (relative paths go to the asset manager through SDL_RWops), the
// activity is reached through AndroidHost, and the engine log goes to logcat.
#include <SDL.h>
#include <android/log.h>
#include <jni.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "apps/common/GameBoot.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/host/AndroidHost.h"
#include "game/data/TableError.h"

namespace {

constexpr const char* kTag = "ContourRun";

void LogToLogcat(engine::LogLevel level, std::string_view line) {
    int priority = ANDROID_LOG_DEBUG;
    switch (level) {
        case engine::LogLevel::Debug:
            priority = ANDROID_LOG_DEBUG;
            break;
        case engine::LogLevel::Info:
            priority = ANDROID_LOG_INFO;
            break;
        case engine::LogLevel::Warning:
            priority = ANDROID_LOG_WARN;
            break;
        case engine::LogLevel::Error:
            priority = ANDROID_LOG_ERROR;
            break;
    }
    __android_log_print(priority, kTag, "%.*s", static_cast<int>(line.size()), line.data());
}

// The player sees why the game cannot start; the activity closes when they dismiss it.
int Fail(int status, const std::string& message) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s", message.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Contour Run", message.c_str(), nullptr);
    return status;
}

JNIEnv* GameThreadEnv() {
    return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
    engine::Log::SetStderrEnabled(false);  // stderr goes nowhere on a phone
    engine::Log::AddSink(LogToLogcat);
    // Portrait only, and the back key goes to the game (its shell decides what back means).
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    const char* files = SDL_AndroidGetInternalStoragePath();
    if (files == nullptr) {
        return Fail(1, std::string("The app's files folder is not available: ") + SDL_GetError());
    }
    std::string error;
    std::filesystem::path dataDir;
    auto store = OpenSave(files, &dataDir, &error);
    if (!store) {
        return Fail(1, "Contour Run cannot open its save: " + error);
    }

    engine::ApplicationDef appDef;
    appDef.fullscreen = true;  // SDL's activity turns this into immersive full screen
    appDef.windowWidth = 720;
    appDef.windowHeight = 1280;
    auto app = engine::Application::Create(appDef, &error);
    if (!app) {
        return Fail(1, error);
    }

    JNIEnv* env = GameThreadEnv();
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // a local reference
    engine::AndroidHost host(engine::AndroidHostDef{.env = GameThreadEnv, .activity = activity});
    if (env != nullptr && activity != nullptr) {
        env->DeleteLocalRef(activity);
    }

    GameBootDef def;
    def.store = &*store;
    def.tablesDir = "tables";
    def.layoutsDir = "paragraphs";
    def.fontsDir = "fonts";
    def.dataDir = dataDir;
    def.host = &host;
    def.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    def.audioDevice = true;
    def.gles = app->HasGl();

    int status = 0;
    {
        GameBoot game(def);
        if (host.callbackTarget() == nullptr) {
            host.SetCallbackTarget(&game.scene());
        }
        try {
            app->Run(game.scene());
        } catch (const TableError& e) {
            status = Fail(2, std::string("Contour Run's game data is damaged: ") + e.what());
        }
        host.SetCallbackTarget(nullptr);
    }
    return status;
}
