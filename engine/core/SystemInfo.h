// SystemInfo: what the device reports about itself (memory, graphics, processors, screen). The platform
// layer fills it at start-up (engine/app from the system and the GL driver, the game's bridge from the
// phone's host); tests and the command line may override any value. A figure nobody could read is 0.
#pragma once

#include <string>

namespace engine {

struct SystemInfo {
    int systemMemorySize = 0;     // MB
    int graphicsMemorySize = 0;   // MB; 0 when no source says
    int graphicsShaderLevel = 0;  // 30 = GLES 3.0 class, 45 = shader model 4.5, ...
    int processorCount = 0;       // logical processors online
    int processorFrequency = 0;   // MHz, the fastest processor's maximum
    int screenWidth = 720;        // pixels
    int screenHeight = 1280;      // pixels
    float screenDpi = 320.0f;
    // Where the graphics memory figure came from ("GL_NVX_gpu_memory_info", "host", ...); empty: nowhere.
    std::string graphicsMemorySource;
    std::string deviceModel;
    // The folder where the game keeps its save and files (the app's files dir on a phone).
    std::string persistentDataPath;

    static SystemInfo& Current();
};

}  // namespace engine
