#include "game/ui/helpers/UIContainer.h"

#include <algorithm>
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
    // For 1080 x 2400 pixels: 720 / 1080 x 2400 = 1600 units.
    const float h =
        static_cast<float>(manualWidth) / static_cast<float>(screenWidth) * static_cast<float>(screenHeight);
    return static_cast<int>(std::nearbyint(h));  // the default rounding mode sends halves to even
}

glm::ivec2 UIContainer::VisibleSize(int screenWidth, int screenHeight) {
    const int h = FitHeight(screenWidth, screenHeight);
    // Guards the division below; FitHeight has already returned the design height in this case.
    if (screenWidth <= 0 || screenHeight <= 0) {
        return glm::ivec2(ManualWidth, h);
    }
    // 1536 x 2048 pixels keep height 1280 and get 1536 x 1280 / 2048 = 960 units of width.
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
    // The parent's place and scale in the root's units: menus and dialogs sit unscaled at the root's
    // centre, a background may sit in a safe frame that is scaled and off centre.
    const engine::GameObject* parent = gameObject().parent();
    glm::vec2 parentAt(0.0f);
    float parentScale = 1.0f;
    if (parent != nullptr) {
        const engine::Transform& t = parent->transform();
        parentAt = root->WorldToUI(t.position());
        const float unit =
            glm::length(root->WorldToUI(t.TransformPoint(glm::vec3(1.0f, 0.0f, 0.0f))) - parentAt);
        parentScale = unit > 0.0f ? unit : 1.0f;
    }
    const engine::UIRect visible = root->visibleRect();
    const engine::UIRect rect = area == Area::Safe ? root->safeRect() : visible;
    float scale = 1.0f;  // the frame's own, in root units
    if (area == Area::Safe) {
        // The visible size (integers, as above) less the insets, so that without insets both agree.
        size.x -= static_cast<int>(std::lround(visible.width() - rect.width()));
        size.y -= static_cast<int>(std::lround(visible.height() - rect.height()));
        // Insets at the sides that leave less than the design width: the frame keeps the design width
        // and is scaled down to fit, so no row of the screens is cut or overlaps.
        const float designWidth = std::min(static_cast<float>(ManualWidth), visible.width());
        if (rect.width() < designWidth) {
            scale = rect.width() / designWidth;
            size = glm::ivec2(glm::round(glm::vec2(size) / scale));
        }
        const glm::vec3 localScale(scale / parentScale, scale / parentScale, 1.0f);
        if (transform().localScale != localScale) {
            transform().localScale = localScale;
        }
    } else if (parentScale != 1.0f) {
        // In the scaled parent's units, rounded up so the background still covers the frame.
        size = glm::ivec2(glm::ceil(glm::vec2(size) / parentScale - 1e-3f));
    }
    if (own->width != size.x || own->height != size.y) {
        own->SetSize(size.x, size.y);
    }
    const glm::vec2 at = (rect.center() - parentAt) / parentScale;
    glm::vec3& p = transform().localPosition;
    if (p.x != at.x || p.y != at.y) {
        p.x = at.x;
        p.y = at.y;
    }
}
