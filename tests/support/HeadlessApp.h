// A headless GL surface at the 720 x 1280 design frame, made once per process and shared by the
// rendered tests and the benchmarks; empty when no GL ES context can be had (they then skip).
#pragma once

#include <optional>
#include <string>

#include "engine/app/Application.h"

namespace test {

inline std::optional<engine::Application>& HeadlessApp() {
    static std::optional<engine::Application> app = [] {
        std::optional<engine::Application> made;
        engine::ApplicationDef def;
        def.headless = true;
        def.windowWidth = 720;
        def.windowHeight = 1280;
        std::string error;
        if (auto created = engine::Application::Create(def, &error)) {
            made.emplace(std::move(*created));
        }
        return made;
    }();
    return app;
}

inline bool HasGl() {
    return HeadlessApp() && HeadlessApp()->HasGl();
}

}  // namespace test
