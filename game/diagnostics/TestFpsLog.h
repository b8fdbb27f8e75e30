// TestFpsLog: a development probe that shows the frame rate, with the device's graphics and system
// memory and its processors, on the label of its own object, refreshed every deltaTime seconds of game time.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Scene;
class UILabel;
}  // namespace engine

class TestFpsLog : public engine::Component {
public:
    static constexpr const char* kObjectName = "TestFpsLog";

    // Places a probe over the game: a root of its own with a UI root (drawn after the game's UI) and
    // the probe's label in the bottom right corner.
    static TestFpsLog* Place(engine::Scene& scene);

    bool isTest = true;
    std::string str;
    float curTime = 0.0f;
    float deltaTime = 0.2f;
    engine::Ref<engine::UILabel> label;
    float startTIme = 0.0f;
    std::string pref;
    int cnt = 0;

    void Start() override;
    void Update() override;

    void refreshLog(int ff);
};
