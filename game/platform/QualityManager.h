// QualityManager: classifies the device once into a rendering tier from its memory, graphics memory,
// shader level and screen width; the camera, effects, shadows and wall models cut their cost by it.
#pragma once

#include "game/platform/Quality.h"

class QualityManager {
public:
    static bool hasInit;
    static Quality currentQuality;

    // The tier; classifies the device on first use and never changes afterwards.
    static Quality CurrentQuality();
    // Classifies the device from engine::SystemInfo::Current(), after the host's figures
    // (Platform::ReadDeviceFigures) are read into it.
    static void DetectQuality();
    // Whether pooled visual effects are shown (every tier above Worst). The start menu's shine over
    // its logo (MyLight) follows it too.
    static bool isShowFx();
    // Whether the scene carries the light shaft over the start (Medium and High): an additive beam
    // across much of the screen costs the fill rate the two lowest tiers do not have.
    static bool isShowLightShaft();
    // The renderer's shadow distance for the tier: Low 30, Medium 100, High 110; Worst leaves it.
    static void SetShadowDistance();

    // Fixes the tier before first use (the command line's --quality); detection is then skipped.
    static void Force(Quality quality);
    // Back to unclassified (tests).
    static void Reset();
};
