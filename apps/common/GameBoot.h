// GameBoot: brings the game up in a process and takes it down again, in one place for the game, the
// level inspector and the test harness: the save bound, text and font assets mounted, clocks and seed set,
// sound opened, templates registered, the scene made with its physics world and laid out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {
class Host;
class PhysicsWorld;
class Renderer;
class UIInput;
}  // namespace engine

struct GameBootDef {
    engine::PreferenceStore* store = nullptr;  // the save; the boot does not own it
    std::filesystem::path tablesDir;
    std::filesystem::path layoutsDir;
    std::filesystem::path fontsDir;  // mounted as "fonts/" (the UI fonts' .ttf files)
    std::filesystem::path dataDir;   // where the game writes files (screenshots); may be empty
    engine::Host* host = nullptr;    // null: no host activity
    uint32_t seed = 1;
    const char* quality = nullptr;  // forced tier name; null: detect the device's
    bool audioDevice = false;       // open a real audio device (falls back to silence)
    bool gles = false;              // draw with OpenGL ES (a context is current); otherwise draw nothing
};

class GameBoot {
public:
    explicit GameBoot(const GameBootDef& def);
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    engine::Scene& scene() { return *m_Scene; }
    // The scene's renderer (GL ES or the null one), for frame statistics.
    engine::Renderer& renderer() { return *m_Renderer; }

private:
    std::unique_ptr<engine::Scene> m_Scene;
    std::unique_ptr<engine::PhysicsWorld> m_Physics;  // these three live inside the scene's lifetime
    std::unique_ptr<engine::UIInput> m_Input;
    std::unique_ptr<engine::Renderer> m_Renderer;
};

// Opens the save in a data folder (resolved as the game does); prints nothing, returns the error.
std::optional<engine::PreferenceStore> OpenSave(const std::string& dataDirOption,
                                                std::filesystem::path* dataDir, std::string* error);
