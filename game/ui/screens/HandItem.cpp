/*
 * Runs one clock that walks spriteNum between 1 and 7 and a second that strokes the hand. Start
 * has to store the hand's position first, because Step takes x and z from it and replaces only y.
 */
#include "game/ui/screens/HandItem.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UISprite.h"

std::string HandItem::FrameName(int step) {
    return fmt::format("UI_yindao_{}", kSteps + 1 - step);
}

void HandItem::Start() {
    if (engine::GameObject* h = hand.Get()) {
        handPos = h->transform().localPosition;
    }
}

void HandItem::Update() {
    Step(engine::Time::deltaTime());
}

void HandItem::Step(float dt) {
    time += dt;
    handTime += dt;
    // At an end of the path the hand rests and its stroke starts over.
    if (spriteNum == 1 || spriteNum == kSteps) {
        handTime = 0.0f;
    } else if (engine::GameObject* h = hand.Get()) {
        // handTime counts forwards in both directions, so with add at 1 the stroke is read from
        // its end: at 0.125 s of 0.5 s, along is 0.375 and y is -30 + 80 * 0.75 = 30.
        const float along = add == -1 ? handTime : handLen - handTime;
        const float y = arrowSt + (arrowEnd - arrowSt) * along / handLen;
        h->transform().localPosition = glm::vec3(handPos.x, y, handPos.z);
    }
    if (time <= timeLen) {
        return;
    }
    // A turn waits one extra step.
    if (spriteNum == 1 && add == -1) {
        add = 1;
        // Starting at -0.1, the clock needs 0.2 s to pass the default timeLen.
        time = -0.1f;
        return;
    }
    if (spriteNum == kSteps && add == 1) {
        add = -1;
        time = -0.1f;
        return;
    }
    time = 0.0f;
    const int index = spriteNum - 1;
    if (index >= 0 && index < static_cast<int>(point.size())) {
        if (engine::GameObject* dot = point[static_cast<size_t>(index)].Get()) {
            dot->SetActive(add == -1);
        }
    }
    spriteNum += add;
    if (engine::UISprite* anim = tutorAnim.Get()) {
        anim->SetSprite(FrameName(spriteNum));
    }
}
