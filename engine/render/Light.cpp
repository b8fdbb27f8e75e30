// Directional lights and the list of live ones.
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

namespace {

// Keeps one process-wide list of enabled lights in the order they were enabled. The front entry is
// the main light, so a light that is disabled and enabled again goes to the back.
std::vector<Light*>& LiveLights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Light* Light::main() {
    return LiveLights().empty() ? nullptr : LiveLights().front();
}

const std::vector<Light*>& Light::allLights() {
    return LiveLights();
}

glm::vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

void Light::OnEnable() {
    if (!m_Listed) {
        LiveLights().push_back(this);
        m_Listed = true;
    }
}

void Light::OnDisable() {
    if (m_Listed) {
        auto& lights = LiveLights();
        lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
        m_Listed = false;
    }
}

// Takes a light destroyed while still listed off the list, leaving no dangling pointer.
Light::~Light() {
    OnDisable();
}

}  // namespace engine
