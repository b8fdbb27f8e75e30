#include "game/platform/QualityManager.h"

#include "engine/core/SystemInfo.h"
#include "engine/render/RenderSettings.h"

bool QualityManager::hasInit = false;
Quality QualityManager::currentQuality = Quality::Low;

Quality QualityManager::CurrentQuality() {
    if (!hasInit) {
        DetectQuality();
    }
    return currentQuality;
}

void QualityManager::DetectQuality() {
    hasInit = true;
    const engine::SystemInfo& info = engine::SystemInfo::Current();
    const int mem = info.systemMemorySize;
    const int gmem = info.graphicsMemorySize;
    const int shader = info.graphicsShaderLevel;
    const int width = info.screenWidth;
    if (mem >= 4000) {
        currentQuality = (shader >= 46 && gmem >= 1501) ? Quality::High : Quality::Medium;
    } else if (mem < 2000) {
        currentQuality = (mem >= 850 && width > 480) ? Quality::Low : Quality::Worst;
    } else if (shader >= 47 && gmem >= 1501 && mem >= 2800) {
        currentQuality = Quality::High;
    } else {
        currentQuality = shader < 41 ? Quality::Low : Quality::Medium;
    }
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
    hasInit = true;
}

void QualityManager::Reset() {
    hasInit = false;
    currentQuality = Quality::Low;
}
