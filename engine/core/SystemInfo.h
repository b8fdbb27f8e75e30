// SystemInfo: what the device reports about itself (memory, graphics, screen). The platform layer fills
// it at start-up; tests and the command line may override any value.
#pragma once

#include <string>

namespace engine {

struct SystemInfo {
    int systemMemorySize = 0;     // MB
    int graphicsMemorySize = 0;   // MB
    int graphicsShaderLevel = 0;  // 30 = GLES 3.0 class, 45 = shader model 4.5, ...
    int screenWidth = 720;        // pixels
    int screenHeight = 1280;      // pixels
    float screenDpi = 320.0f;
    std::string deviceModel;
    // The folder where the game keeps its save and files (the app's files dir on a phone).
    std::string persistentDataPath;

    static SystemInfo& Current();
};

}  // namespace engine
