/*
 * Boots the game from a GameHarnessDef and steps its scene by a fixed dt. The constructor resets
 * the static services before it boots, and scene() and Tick() then work on the booted game.
 */
#include "tests/support/GameHarness.h"

#include "apps/common/GameBoot.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "tests/support/TestFonts.h"
#include "tests/support/TestPaths.h"

namespace test {

GameHarness::GameHarness(const GameHarnessDef& def) : m_Dt(def.dt) {
    if (def.store == nullptr) {
        m_OwnStore.emplace(engine::PreferenceStore::OpenInMemory());
        m_Store = &*m_OwnStore;
    } else {
        m_Store = def.store;
    }
    // Static services start each test as a fresh process would see them.
    Platform::ResetForTests();
    QualityManager::Reset();
    GameBootDef boot;
    boot.store = m_Store;
    boot.tablesDir = def.tablesDir.empty() ? ContentTablesDir() : def.tablesDir;
    boot.layoutsDir = ContentLayoutsDir();
    boot.fontsDir = FontsDir();
    boot.host = def.host;
    boot.seed = def.seed;
    boot.quality = def.quality;
    m_Boot = std::make_unique<GameBoot>(boot);
}

GameHarness::~GameHarness() {
    // Members are destroyed only after this body has run, so the game is dropped by hand to make
    // sure it goes before the platform reset.
    m_Boot.reset();
    Platform::ResetForTests();
}

engine::Scene& GameHarness::scene() {
    return m_Boot->scene();
}

void GameHarness::Tick(int frames) {
    for (int i = 0; i < frames; ++i) {
        m_Boot->scene().Tick(m_Dt);
    }
}

}  // namespace test
