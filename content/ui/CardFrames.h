// CardFrames: the seven pictures of a card turning over, drawn in code: the back, the back narrowing,
// the card edge-on, then the face as it comes round into the light.
#pragma once

#include <memory>
#include <vector>

namespace engine {
class Texture;
}

class ShellManager;

namespace content::ui {

class CardFrames {
public:
    CardFrames() = delete;

    static constexpr int kCount = 7;
    // Pixel size of every frame: the card item shows them at this size.
    static constexpr int kSize = 190;

    // Every frame, each giving up its CPU copy once the GL renderer has uploaded it.
    static std::vector<std::shared_ptr<engine::Texture>> Build();
    // One frame, 0 (the back) to kCount - 1.
    static std::shared_ptr<engine::Texture> BuildFrame(int index);
    // Gives the shell its card frames (ShellManager::cardArry) unless it already has them.
    static void Install(ShellManager& shell);
};

}  // namespace content::ui
