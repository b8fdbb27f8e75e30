/*
 * Sorts the device into one of four rendering tiers and keeps the result in two statics that the
 * other methods share. CurrentQuality detects on demand, and the effect, light shaft and shadow
 * methods go through it, so whichever is called first may trigger detection. Force fills the same
 * statics to bypass that, and Reset empties them.
 */
#include "game/platform/QualityManager.h"

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/render/RenderSettings.h"
#include "game/platform/Platform.h"

bool QualityManager::hasInit = false;
Quality QualityManager::currentQuality = Quality::Low;

Quality QualityManager::CurrentQuality() {
    if (!hasInit) {
        DetectQuality();
    }
    return currentQuality;
}

void QualityManager::DetectQuality() {
    // Set before the work, so a CurrentQuality call made during detection returns the present
    // value instead of starting over.
    hasInit = true;
    engine::SystemInfo& info = engine::SystemInfo::Current();
    // A phone's host knows its memory better than the system files the app read at start-up.
    Platform::ReadDeviceFigures(info);
    const int mem = info.systemMemorySize;
    const int gmem = info.graphicsMemorySize;
    const int shader = info.graphicsShaderLevel;
    const int width = info.screenWidth;
    if (mem >= 4000) {
        currentQuality = (shader >= 46 && gmem >= 1501) ? Quality::High : Quality::Medium;
    } else if (mem < 2000) {
        currentQuality = (mem >= 850 && width > 480) ? Quality::Low : Quality::Worst;
    } else if (shader >= 47 && gmem >= 1501 && mem >= 2800) {
        // Only 2000 to 3999 MB gets here: 3000 MB with shader level 47 and 2000 MB graphics is
        // High, while 2500 MB with the same graphics is Medium.
        currentQuality = Quality::High;
    } else {
        currentQuality = shader < 41 ? Quality::Low : Quality::Medium;
    }
    engine::Log::Info("quality: {} ({} MB memory, {} MB graphics, shader level {}, {} pixels wide)",
                      QualityName(currentQuality), mem, gmem, shader, width);
}

bool QualityManager::isShowFx() {
    return CurrentQuality() > Quality::Worst;
}

bool QualityManager::isShowLightShaft() {
    return CurrentQuality() >= Quality::Medium;
}

void QualityManager::SetShadowDistance() {
    switch (CurrentQuality()) {
        case Quality::Low:
            engine::RenderSettings::shadowDistance = 30.0f;
            break;
        case Quality::Medium:
            engine::RenderSettings::shadowDistance = 100.0f;
            break;
        case Quality::High:
            engine::RenderSettings::shadowDistance = 110.0f;
            break;
        case Quality::Worst:
            break;
    }
}

void QualityManager::Force(Quality quality) {
    currentQuality = quality;
    // Keeps CurrentQuality from detecting; a direct DetectQuality call would still overwrite the
    // forced tier.
    hasInit = true;
}

void QualityManager::Reset() {
    hasInit = false;
    currentQuality = Quality::Low;
}
