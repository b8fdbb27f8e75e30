// DevHostOverlay: the placeholder of `contour --host dev`. While the dev host plays a rewarded video or
// an interstitial it covers the whole game ("Rewarded video" / "Advertisement" and the seconds left)
// and swallows every touch, navigation key and steering, so screenshots show it. Keyboard shortcuts: V
// plays a rewarded video and I an interstitial through the bridge, when the host has one ready.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class DevHost;
class GameObject;
class Scene;
class UILabel;
class UISprite;
}  // namespace engine

class DevHostOverlay : public engine::Component {
public:
    // Above every panel the game's screens use (the curtain is 100).
    static constexpr int kPanelDepth = 1000;
    static constexpr const char* kObjectName = "DevHostOverlay";
    // The full-screen cover: active exactly while something plays.
    static constexpr const char* kCoverName = "DevHostPlaceholder";

    // Builds the overlay as a root object of the scene, reading `host` (which must outlive it).
    static DevHostOverlay* Create(engine::Scene& scene, engine::DevHost& host);

    bool shown() const;

    void Update() override;

private:
    void Refresh();
    void HandleShortcuts();

    engine::DevHost* m_Host = nullptr;
    engine::Ref<engine::GameObject> m_Cover;
    engine::Ref<engine::UISprite> m_Shade;
    engine::Ref<engine::UILabel> m_Title;
    engine::Ref<engine::UILabel> m_Seconds;
};
