// HoleFx: the small pop of a hole: it shows itself at full alpha, swells to 1.5 times its size in a
// tenth of a second, lingers a second and hides again. The templates' own animations drive it.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class MeshRenderer;
class Material;
}  // namespace engine

class Hole;

class HoleFx : public engine::Component {
public:
    static constexpr float kLinger = 1.0f;  // seconds at full size before it hides
    static constexpr float kGrowth = 0.5f;  // extra scale reached at the end of the pop

    float animLen = 0.1f;
    engine::Ref<engine::MeshRenderer> m_renderer;
    float alphaNum = 0.0f;
    engine::Ref<Hole> hole;

    // Takes its own renderer (with a material of its own, so the alpha is this effect's alone) and the
    // alpha it starts each pop with.
    void Init(Hole* hol);
    // Starts the pop unless one is showing already.
    void Show();

private:
    engine::Material* Mat() const;
    engine::Routine Pop();
};
