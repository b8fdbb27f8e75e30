// UIFocusGroup: keyboard and controller focus over the buttons of one UI element (a dialog). Submit
// presses the focused button as a tap on it would, Tab and Shift+Tab step through the buttons in
// reading order, the arrows go to the nearest button that way. While the keys are in use
// (Input::keysInUse) the focused button grows a little inside a pulsing ring; a touch player never
// sees either. UIInput hands the frame's navigation keys to the group drawn on top.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Scene;
class UIBoxCollider;

class UIFocusGroup : public Component {
public:
    // The button to focus whenever the group has none: the element's primary action. Null waits (the
    // element has nothing to offer yet; a key that moves the focus still takes the first or the last
    // button); without a function the first button in reading order is taken.
    std::function<UIBoxCollider*()> defaultButton;
    // The ring: a sliced sprite of the default atlas, drawn `ringScale` times its own size so that its
    // outline is that much thicker, `ringMargin` UI units outside the button. Round buttons (a simple
    // sprite named in roundSprites) get the round ring instead, stretched over them.
    std::string ringSprite = "frame";
    std::string roundRingSprite = "ring";
    std::vector<std::string> roundSprites{"circle"};
    glm::vec4 ringColour{0.10f, 0.14f, 0.42f, 1.0f};
    float ringMargin = 14.0f;
    float ringScale = 2.0f;
    float focusScale = 1.08f;

    UIBoxCollider* focused() const;
    // Focuses a button of this group (null: none); a button that cannot take the focus is refused.
    bool Focus(UIBoxCollider* button);
    // Whether a button can take this group's focus: focusable, live, and this group the nearest above it.
    bool Accepts(const UIBoxCollider& button) const;
    // The buttons that can take the focus, in reading order (rows from the top, left to right).
    void Buttons(std::vector<UIBoxCollider*>& out) const;
    // Submit presses the focused button, Start the default one; the other keys move the focus.
    void Navigate(NavKey key);
    // Whether the focus shows this frame (a button is focused, the keys are in use and the group is on top).
    bool ringShown() const { return m_RingShown; }

    // The live group of a scene that takes the keys: the one whose panel draws on top, the newest of
    // those; null when there is none.
    static UIFocusGroup* Top(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    ~UIFocusGroup() override;

private:
    // Keeps a live focus; otherwise takes the default (or waits for it).
    void Refocus();
    UIBoxCollider* Default() const;
    void Move(NavKey key);
    void ShowRing(bool shown);
    void RestoreScale();
    int PanelDepth() const;

    Ref<UIBoxCollider> m_Focused;
    Ref<GameObject> m_Ring;
    // The button grown by focusScale, and its scale before.
    Ref<GameObject> m_Grown;
    glm::vec3 m_GrownFrom{1.0f};
    bool m_RingShown = false;
    bool m_Listed = false;
    uint64_t m_Order = 0;  // when it went live: the newest of equal depth takes the keys
};

}  // namespace engine
