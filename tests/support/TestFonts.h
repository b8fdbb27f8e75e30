// The UI fonts for tests: the installed DejaVu folder, mounted as "fonts/" as the desktop game mounts it.
// Tests that lay out labels without booting the game mount it first, or labels get the fallback font.
#pragma once

#include <filesystem>

#include "engine/core/Resources.h"
#include "engine/ui/UIFont.h"

namespace test {

inline std::filesystem::path FontsDir() {
    return engine::UIFont::kDesktopDirectory;
}

inline void MountFonts() {
    engine::Resources::MountFiles("fonts/", FontsDir());
}

}  // namespace test
