// PanelRow: a row of a dialog's panel that a screen may leave out (the lose dialog's video offer, the
// result's card slots on a coin level). Collapse() hides the row and closes the panel up round it: the
// panel's plate (the sprite on the panel's object) loses the row's height, what lies above the row moves
// down by half of it and what lies below moves up by half, so the panel stays centred on the screen and
// keeps no empty stretch where the row was.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class PanelRow : public engine::Component {
public:
    // The height the row takes in its panel, the gaps round it included (UI units).
    int height = 0;
    // The panel whose children move and whose plate shrinks; null: the row's parent.
    engine::Ref<engine::GameObject> panel;

    // Hides the row and closes the panel up; once only.
    void Collapse();
    bool collapsed() const { return m_Collapsed; }

    // Collapses the row on `obj`, when it carries one.
    static void CollapseOn(engine::GameObject* obj);

private:
    bool m_Collapsed = false;
};
