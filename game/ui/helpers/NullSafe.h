// NullSafe: the screens' small writes to objects their templates may lack: showing or hiding an
// object and setting a label's text, each doing nothing when the object is not there.
#pragma once

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/UILabel.h"

namespace nullsafe {

inline void SetActive(engine::GameObject* obj, bool active) {
    if (obj != nullptr) {
        obj->SetActive(active);
    }
}

inline void SetActive(const engine::Ref<engine::GameObject>& obj, bool active) {
    SetActive(obj.Get(), active);
}

inline void SetText(const engine::Ref<engine::UILabel>& label, std::string text) {
    if (engine::UILabel* l = label.Get()) {
        l->text = std::move(text);
    }
}

}  // namespace nullsafe
