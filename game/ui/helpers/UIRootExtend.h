// UIRootExtend: sets the UI root's reference height so that the full design width shows on tall screens
// and the full design height on wide ones.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/helpers/UIContainer.h"

namespace engine {
class UIRoot;
}

class UIRootExtend : public engine::Component {
public:
    int ManualWidth = UIContainer::ManualWidth;
    int ManualHeight = UIContainer::ManualHeight;
    engine::Ref<engine::UIRoot> _UIRoot;

    void Awake() override;
};
