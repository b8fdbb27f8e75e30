// MainScene: lays out the game scene: the game manager with its siblings, the bridge, the sound
// player, the camera and the UI shell, as a level designer would place them.
#pragma once

namespace engine {
class Scene;
}

namespace content {

class MainScene {
public:
    // Registers every template of the game under its resource path (once per process is enough).
    static void RegisterContent();
    // Fills an empty scene with the game's objects.
    static void Build(engine::Scene& scene);
};

}  // namespace content
