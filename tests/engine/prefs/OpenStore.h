// Opening a save in a test: the store, or a failure of the test (and an in-memory store to go on with).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/PreferenceStore.h"

namespace test {

inline engine::PreferenceStore MustOpen(const std::filesystem::path& file) {
    std::string error;
    std::optional<engine::PreferenceStore> store = engine::PreferenceStore::Open(file, &error);
    if (!store) {
        ADD_FAILURE() << "Open failed: " << error;
        return engine::PreferenceStore::OpenInMemory();
    }
    return std::move(*store);
}

}  // namespace test
