// NullSafe: the screens' small writes to objects their templates may lack: showing or hiding an
// object and setting a label's text, each doing nothing when the object is not there.
#pragma once

#include <initializer_list>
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

// The first of the objects that is there and shown, or null.
inline engine::GameObject* FirstShown(std::initializer_list<const engine::Ref<engine::GameObject>*> objects) {
    for (const engine::Ref<engine::GameObject>* ref : objects) {
        if (engine::GameObject* obj = ref->Get(); obj != nullptr && obj->activeInHierarchy()) {
            return obj;
        }
    }
    return nullptr;
}

}  // namespace nullsafe
