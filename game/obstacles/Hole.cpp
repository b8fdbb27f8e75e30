#include "game/obstacles/Hole.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/CsvUtils.h"

void Hole::Awake() {
    const engine::GameObject* owner = gameObject().parent();
    if (owner == nullptr) {
        engine::Log::Warning("Hole on \"{}\" is not on a child of a bridge part", gameObject().name());
        return;
    }
    std::string_view name = owner->name();
    constexpr std::string_view kClone = "(Clone)";
    if (name.size() >= kClone.size() && name.substr(name.size() - kClone.size()) == kClone) {
        name.remove_suffix(kClone.size());
    }
    if (const Element* element = CsvUtils::GetElementByName(name)) {
        holeNum = element->id;
    }
}

void Hole::ResetHole() {
    isStart = false;
    isEnd = false;
    isFail = false;
    startTime = 0.0f;
}
