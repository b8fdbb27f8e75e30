#include "game/ui/helpers/UIContainer.h"

#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

int UIContainer::FitHeight(int screenWidth, int screenHeight, int manualWidth, int manualHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || manualWidth <= 0) {
        return manualHeight;  // no screen yet: the design frame
    }
    // H / W > MH / MW, exactly, in integers.
    const bool taller =
        static_cast<int64_t>(screenHeight) * manualWidth > static_cast<int64_t>(manualHeight) * screenWidth;
    if (!taller) {
        return manualHeight;
    }
    const float h =
        static_cast<float>(manualWidth) / static_cast<float>(screenWidth) * static_cast<float>(screenHeight);
    return static_cast<int>(std::nearbyint(h));  // the default rounding mode sends halves to even
}

glm::ivec2 UIContainer::VisibleSize(int screenWidth, int screenHeight) {
    const int h = FitHeight(screenWidth, screenHeight);
    if (screenWidth <= 0 || screenHeight <= 0) {
        return glm::ivec2(ManualWidth, h);
    }
    const int64_t w = static_cast<int64_t>(screenWidth) * h / screenHeight;
    return glm::ivec2(static_cast<int>(w), h);
}

void UIContainer::Awake() {
    engine::UIWidget* own = GetComponent<engine::UIWidget>();
    if (own == nullptr) {
        own = gameObject().AddComponent<engine::UIWidget>();
    }
    widget = own;
    Apply();
}

void UIContainer::Start() {
    Apply();  // the object may have been placed under its root after Awake
}

void UIContainer::Update() {
    Apply();
}

void UIContainer::Apply() {
    engine::UIWidget* own = widget.Get();
    if (own == nullptr) {
        return;
    }
    glm::ivec2 size = VisibleSize(engine::Screen::width(), engine::Screen::height());
    const engine::UIRoot* root = engine::UIRoot::Find(gameObject());
    if (root == nullptr || &root->gameObject() == &gameObject()) {
        if (own->width != size.x || own->height != size.y) {
            own->SetSize(size.x, size.y);
        }
        return;  // nothing to be centred in
    }
    const engine::UIRect rect = area == Area::Safe ? root->safeRect() : root->visibleRect();
    if (area == Area::Safe) {
        // The visible size (integers, as above) less the insets, so that without insets both agree.
        const engine::UIRect visible = root->visibleRect();
        size.x -= static_cast<int>(std::lround(visible.width() - rect.width()));
        size.y -= static_cast<int>(std::lround(visible.height() - rect.height()));
    }
    if (own->width != size.x || own->height != size.y) {
        own->SetSize(size.x, size.y);
    }
    const engine::GameObject* parent = gameObject().parent();
    const glm::vec2 parentAt =
        parent != nullptr ? root->WorldToUI(parent->transform().position()) : glm::vec2(0.0f);
    const glm::vec2 at = rect.center() - parentAt;
    glm::vec3& p = transform().localPosition;
    if (p.x != at.x || p.y != at.y) {
        p.x = at.x;
        p.y = at.y;
    }
}
