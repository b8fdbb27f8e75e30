// How the benchmarks boot the game: on a given save, with the shipped tables and layouts, the
// platform and quality state of an earlier boot cleared, at a forced quality tier (null: detect).
#pragma once

#include <filesystem>

#include "apps/common/GameBoot.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/UIFont.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"

namespace bench {

inline GameBootDef BootDef(engine::PreferenceStore& store, const char* quality = nullptr) {
    Platform::ResetForTests();
    QualityManager::Reset();
    GameBootDef def;
    def.store = &store;
    def.tablesDir = CONTOUR_BENCH_CONTENT_DIR;
    def.layoutsDir = std::filesystem::path(CONTOUR_BENCH_CONTENT_DIR).parent_path() / "paragraphs";
    def.fontsDir = engine::UIFont::kDesktopDirectory;
    def.quality = quality;
    return def;
}

}  // namespace bench
