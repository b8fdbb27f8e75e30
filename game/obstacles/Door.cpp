#include "game/obstacles/Door.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "game/data/CsvUtils.h"
#include "game/data/HelpUtil.h"

namespace {

std::string_view WithoutClone(std::string_view name) {
    constexpr std::string_view kClone = "(Clone)";
    if (name.size() >= kClone.size() && name.substr(name.size() - kClone.size()) == kClone) {
        name.remove_suffix(kClone.size());
    }
    return name;
}

}  // namespace

void Door::Awake() {
    const std::string& name = gameObject().name();
    doorNum = HelpUtil::GetStrNum(name);
    if (const Element* element = CsvUtils::GetElementByName(WithoutClone(name))) {
        expH = element->explosionPoint;
    }
}

void Door::ResetPos() {
    isHide = false;
    if (pos.empty()) {
        return;
    }
    for (size_t i = 0; i < rigidbodys.size(); ++i) {
        engine::Rigidbody* body = rigidbodys[i].Get();
        if (body == nullptr) {
            continue;
        }
        engine::Transform& t = body->transform();
        if (i < pos.size()) {
            t.localPosition = pos[i];
        }
        if (i < rot.size()) {
            t.localRotation = rot[i];
        }
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->SetKinematic(true);
    }
}

void Door::HideObj() {
    gameObject().SetActive(false);
}
