// A bare scene for the shell's tests: fixed frames of 0.05 s, fresh clock and input, an empty back-key
// stack, and a log capture. Elements are built with their tweens before their controller, as a template
// build does.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UITweener.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ControlStateController.h"

namespace uitest {

constexpr float kDt = 0.05f;
constexpr float kTweenSeconds = 0.2f;  // 4 frames

class UiTestScene {
public:
    UiTestScene() {
        engine::Time::Reset();
        engine::Input::Reset();
        BackKeyManager::Instance().PopAllFromStack();
        scene = std::make_unique<engine::Scene>();
    }
    ~UiTestScene() {
        scene.reset();
        BackKeyManager::Instance().PopAllFromStack();
        engine::Resources::ClearPrefabs();
        engine::Time::Reset();
        engine::Input::Reset();
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scene->Tick(kDt);
            engine::Input::BeginFrame();
        }
    }
    void BackKey() {
        engine::Input::BackKeyDown();
        engine::Input::BackKeyUp();
        Tick();
    }

    // An element with a scale tween in the bring-in group and one in the dismiss group.
    static engine::TweenScale* AddTween(engine::GameObject& obj, int group, float seconds = kTweenSeconds,
                                        engine::UITweener::Style style = engine::UITweener::Style::Once) {
        auto* tween = obj.AddComponent<engine::TweenScale>();
        tween->tweenGroup = group;
        tween->duration = seconds;
        tween->style = style;
        tween->from = glm::vec3(group == 2 ? 0.5f : 1.0f);
        tween->to = glm::vec3(group == 2 ? 1.0f : 0.5f);
        return tween;
    }
    ControlStateController* Element(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* obj = scene->CreateObject(name, parent);
        AddTween(*obj, 2);
        AddTween(*obj, 1);
        return obj->AddComponent<ControlStateController>();
    }

    engine::LogCapture log;
    std::unique_ptr<engine::Scene> scene;
};

}  // namespace uitest
