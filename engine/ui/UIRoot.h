// UIRoot: the top of a UI tree. The design frame is 720 x 1280 UI units with the origin at the screen
// centre and +y up; manualHeight says how many units the screen height spans, so the width follows the
// screen's aspect. The root converts between screen pixels (origin top left, +y down) and its units,
// owns the orthographic camera that draws its layer on top of the 3D scene, and each frame batches its
// widgets into a few dynamic meshes submitted to the scene's Renderer. One per scene is normal.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Texture;
class UIBatcher;
class UIPanel;
class UIWidget;

class UIRoot : public Component {
public:
    static constexpr int kDesignWidth = 720;
    static constexpr int kDesignHeight = 1280;
    // The layer widgets are drawn on (the UI camera's culling mask); 3D cameras should leave it out.
    static constexpr int kDefaultLayer = 5;

    // UI units spanned by the screen height.
    int manualHeight = kDesignHeight;
    int layer = kDefaultLayer;
    // The UI camera's depth: above the 3D cameras.
    float cameraDepth = 100.0f;

    UIRoot();
    ~UIRoot() override;

    int activeHeight() const { return manualHeight > 0 ? manualHeight : kDesignHeight; }
    // UI units per screen pixel.
    float pixelSizeAdjustment() const;
    // The visible area in UI units: (screen width x adjustment, activeHeight).
    glm::vec2 uiSize() const;
    UIRect visibleRect() const;
    // The visible area less the screen's safe-area insets (Screen::safeInsets), in UI units: where
    // buttons, counters and texts belong. An axis whose insets would leave less than half the screen
    // (a window made small under a phone's insets) keeps its full extent.
    UIRect safeRect() const;

    // Screen pixels (top left origin, +y down) <-> root units (centre origin, +y up).
    glm::vec2 ScreenToUI(glm::vec2 screen) const;
    glm::vec2 UIToScreen(glm::vec2 ui) const;
    // World space <-> root units (through the root's transform).
    glm::vec2 WorldToUI(const glm::vec3& world) const;
    glm::vec3 UIToWorld(glm::vec2 ui) const;

    // The root above (or on) an object, or null.
    static UIRoot* Find(const GameObject& object);
    // The live roots of every scene.
    static const std::vector<UIRoot*>& allRoots();

    Camera* camera() const;

    // Collects, sorts and batches the widgets now (what LateUpdate does before submitting); returns the
    // number of batches. Tests and the benchmark call it directly.
    int Rebuild();
    const UIBatcher& batcher() const { return *m_Batcher; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void SyncCamera();
    void Submit();

    std::unique_ptr<UIBatcher> m_Batcher;
    Ref<Camera> m_Camera;
    std::vector<std::shared_ptr<Mesh>> m_Meshes;
    std::vector<std::shared_ptr<Material>> m_Materials;
    // Per slot, the copy of a widget's own material that the slot draws with (its queue keeps the
    // order); made the first time a slot draws such a batch.
    std::vector<std::shared_ptr<Material>> m_OwnMaterials;
    size_t m_ListIndex = 0;
    bool m_Listed = false;
};

}  // namespace engine
