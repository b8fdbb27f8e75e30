/*
 * Takes a row out of its panel once by hiding it, shifting the panel's other direct children by
 * their local y and shrinking the plate.
 */
#include "game/ui/helpers/PanelRow.h"

#include "engine/core/Transform.h"
#include "engine/ui/UISprite.h"

void PanelRow::Collapse() {
    if (m_Collapsed) {
        return;
    }
    m_Collapsed = true;
    engine::GameObject& row = gameObject();
    engine::GameObject* owner = panel.Get() != nullptr ? panel.Get() : row.parent();
    row.SetActive(false);
    if (owner == nullptr || height <= 0) {
        return;
    }
    const float rowY = row.transform().localPosition.y;
    const float half = static_cast<float>(height) * 0.5f;
    for (size_t i = 0; i < owner->childCount(); ++i) {
        engine::GameObject* child = owner->GetChild(i);
        if (child == nullptr || child == &row) {
            continue;
        }
        float& y = child->transform().localPosition.y;
        // With height 100 and the row at y 0, a child at 120 goes to 70 and one at -120 to -70; a
        // child level with the row counts as below.
        y += y > rowY ? -half : half;
    }
    if (auto* plate = owner->GetComponent<engine::UISprite>()) {
        // A plate no taller than the row keeps its height, so it never reaches zero or less.
        plate->SetSize(plate->width, plate->height > height ? plate->height - height : plate->height);
    }
}

void PanelRow::CollapseOn(engine::GameObject* obj) {
    if (PanelRow* row = obj != nullptr ? obj->GetComponent<PanelRow>() : nullptr) {
        row->Collapse();
    }
}
