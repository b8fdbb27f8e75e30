// GodRayVolumeHelper: feeds the main light's position to a light-shaft material every frame.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
}

class GodRayVolumeHelper : public engine::Component {
public:
    engine::Ref<engine::GameObject> lightTransform;
    std::shared_ptr<engine::Material> godRayVolumeMateril;

    void Awake() override;
    void Start() override;
    void Update() override;
};
