// Screen: the size of the drawable surface and a way to read back what was drawn. The app layer
// installs the read-back; without one (logic tests, no renderer) Capture reports failure.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/SafeInsets.h"

namespace engine {

class Screen {
public:
    // Fills rgb with width*height*3 bytes, top row first. False when nothing can be read back.
    using CaptureHandler = std::function<bool(std::vector<uint8_t>& rgb, int& width, int& height)>;

    static int width() { return s_Width; }
    static int height() { return s_Height; }
    static void SetSize(int width, int height) {
        s_Width = width;
        s_Height = height;
    }
    static void SetCaptureHandler(CaptureHandler handler) { s_Capture = std::move(handler); }
    static bool Capture(std::vector<uint8_t>& rgb, int& width, int& height) {
        return s_Capture ? s_Capture(rgb, width, height) : false;
    }
    // The safe area's insets. Zero unless the host or the command line says otherwise; they may
    // change at run time (a phone reports its cutout after start), and the UI follows each frame.
    static SafeInsets safeInsets() { return s_SafeInsets; }
    static void SetSafeInsets(SafeInsets insets) { s_SafeInsets = insets; }
    // Whether this frame is drawn. A headless run draws only the frames it keeps as screenshots.
    static bool drawing() { return s_Drawing; }
    static void SetDrawing(bool drawing) { s_Drawing = drawing; }

private:
    static inline int s_Width = 720;
    static inline int s_Height = 1280;
    static inline CaptureHandler s_Capture;
    static inline bool s_Drawing = true;
    static inline SafeInsets s_SafeInsets;
};

}  // namespace engine
