// The game booted for a drawn test: a fresh bridge and quality choice, the shipped content, a GL ES
// context, and the save and quality tier the test gives.
#pragma once

#include "apps/common/GameBoot.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "tests/support/TestFonts.h"
#include "tests/support/TestPaths.h"

namespace test {

inline GameBootDef RenderedBoot(engine::PreferenceStore& store, const char* quality) {
    Platform::ResetForTests();
    QualityManager::Reset();
    GameBootDef boot;
    boot.store = &store;
    boot.tablesDir = ContentTablesDir();
    boot.layoutsDir = ContentLayoutsDir();
    boot.fontsDir = FontsDir();
    boot.quality = quality;
    boot.gles = true;
    return boot;
}

}  // namespace test
