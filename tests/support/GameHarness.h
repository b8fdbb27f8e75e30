// GameHarness: boots the whole game in a test — the real scene, tables and save — without a window,
// with a fixed dt and seed, a silent audio backend and an optional scripted host.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/app/FocusTracker.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"

class GameBoot;

namespace engine {
class Host;
}

namespace test {

struct GameHarnessDef {
    std::filesystem::path tablesDir;           // empty: the shipped tables
    engine::PreferenceStore* store = nullptr;  // null: a fresh in-memory store owned by the harness
    engine::Host* host = nullptr;              // null: no host activity
    uint32_t seed = 1;
    float dt = 1.0f / 60.0f;
    const char* quality = "Medium";  // forced tier (null: detect)

    GameHarnessDef& Tables(std::filesystem::path dir) {
        tablesDir = std::move(dir);
        return *this;
    }
    GameHarnessDef& Store(engine::PreferenceStore* s) {
        store = s;
        return *this;
    }
    GameHarnessDef& Host(engine::Host* h) {
        host = h;
        return *this;
    }
};

class GameHarness {
public:
    explicit GameHarness(const GameHarnessDef& def = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    void Tick(int frames = 1);
    // A focus event of the window or the phone, through the app layer's tracker as the SDL events go.
    void AppEvent(engine::FocusTracker::Event event) { m_Focus.Handle(event, scene()); }
    engine::Scene& scene();
    engine::PreferenceStore& store() { return *m_Store; }
    engine::LogCapture& log() { return m_Log; }

private:
    engine::LogCapture m_Log;
    std::optional<engine::PreferenceStore> m_OwnStore;
    engine::PreferenceStore* m_Store = nullptr;
    std::unique_ptr<GameBoot> m_Boot;
    engine::FocusTracker m_Focus;
    float m_Dt;
};

}  // namespace test
