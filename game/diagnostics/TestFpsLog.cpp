#include "game/diagnostics/TestFpsLog.h"

#include <iterator>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "game/ui/helpers/UIRootExtend.h"

namespace {

// Far from the game's UI root, so that neither UI camera sees the other's widgets.
constexpr float kWorldOffset = 200000.0f;
// Above the game's screens and dialogs (the curtain is 100).
constexpr int kPanelDepth = 2000;

}  // namespace

TestFpsLog* TestFpsLog::Place(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateObject("TestFpsLogRoot");
    root->transform().localPosition = glm::vec3(kWorldOffset, 0.0f, 0.0f);
    auto* uiRoot = root->AddComponent<engine::UIRoot>();
    uiRoot->cameraDepth = 2000.0f;
    root->AddComponent<UIRootExtend>();
    root->AddComponent<engine::UIPanel>()->depth = kPanelDepth;

    engine::GameObject* obj = root->CreateChild(kObjectName);
    // The bottom right corner, under the lowest controls of every screen (the top corners hold the
    // menus' buttons, the bottom left the shop's).
    const glm::vec2 half = uiRoot->uiSize() * 0.5f;
    obj->transform().localPosition = glm::vec3(half.x - 12.0f, -half.y + 6.0f, 0.0f);
    auto* text = obj->AddComponent<engine::UILabel>();
    text->pivot = engine::UIPivot::BottomRight;
    text->alignment = engine::UILabelAlignment::Right;
    text->SetSize(320, 104);  // four lines
    text->fontSize = 24;
    text->overflow = engine::UILabelOverflow::ClampContent;
    text->color = glm::vec4(1.0f, 1.0f, 0.3f, 1.0f);
    return obj->AddComponent<TestFpsLog>();
}

void TestFpsLog::Start() {
    const engine::SystemInfo& info = engine::SystemInfo::Current();
    // The processors' line is ours: the frame rate reads better beside what the device runs it on.
    pref =
        fmt::format("graphicsMS: ({}M)\nsystemMS: ({}M)\ncpu: ({} x {}MHz)\nfps: ", info.graphicsMemorySize,
                    info.systemMemorySize, info.processorCount, info.processorFrequency);
    gameObject().SetActive(isTest);
    str.clear();
    str.reserve(pref.size() + 16);  // refreshes then reuse the buffer
    label = GetComponent<engine::UILabel>();
    startTIme = static_cast<float>(engine::Time::time());
}

void TestFpsLog::Update() {
    curTime += engine::Time::deltaTime();
    if (curTime >= deltaTime) {
        // Subtracting instead of zeroing carries the overshoot into the next window. With steady
        // 0.06 s frames the 4th frame reaches 0.24 and leaves 0.04, so the next window closes
        // after 3 frames: cnt is 3 over 0.18 s, shown as 16.
        curTime -= deltaTime;
        const float now = static_cast<float>(engine::Time::time());
        const float elapsed = now - startTIme;
        refreshLog(elapsed > 0.0f ? static_cast<int>(static_cast<float>(cnt) / elapsed) : 0);
        startTIme = now;
        // The frame that closes a window counts as the first of the next.
        cnt = 1;
    } else {
        cnt += 1;
    }
}

void TestFpsLog::refreshLog(int ff) {
    str.clear();
    str.append(pref);
    fmt::format_to(std::back_inserter(str), "{}", ff);
    if (engine::UILabel* l = label.Get()) {
        l->text = str;
    }
}
