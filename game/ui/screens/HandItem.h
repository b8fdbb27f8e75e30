// HandItem: the tutorial hand that shows the player where to drag.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class HandItem : public engine::Component {
public:
    void Show() { gameObject().SetActive(true); }
    void Hide() { gameObject().SetActive(false); }
    bool IsShown() const { return gameObject().activeSelf(); }
};
