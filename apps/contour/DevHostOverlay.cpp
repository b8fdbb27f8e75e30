#include "apps/contour/DevHostOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/host/DevHost.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIFocusGroup.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/platform/Platform.h"
#include "game/ui/helpers/UIRootExtend.h"

namespace {

// Every UI root draws the widgets of its layer that its camera sees; far from the game's root, the two
// UI cameras never see each other's widgets, and each draws only its own.
constexpr float kWorldOffset = 100000.0f;

constexpr glm::vec4 kShade{0.04f, 0.04f, 0.07f, 1.0f};  // opaque, as a real ad covers the game
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kDim{0.7f, 0.7f, 0.78f, 1.0f};

// Makes a centred label as a child of parent, y units from its middle. The box is 640 wide and 16
// taller than the font, so size 64 gets a height of 80. The text is left for the caller to set.
engine::UILabel* AddLabel(engine::GameObject& parent, const char* name, float y, int fontSize, int depth,
                          glm::vec4 colour, bool bold) {
    engine::GameObject* obj = parent.CreateChild(name);
    obj->transform().localPosition = glm::vec3(0.0f, y, 0.0f);
    auto* label = obj->AddComponent<engine::UILabel>();
    label->SetSize(640, fontSize + 16);
    label->fontSize = fontSize;
    label->bold = bold;
    label->alignment = engine::UILabelAlignment::Center;
    label->color = colour;
    label->depth = depth;
    return label;
}

}  // namespace

DevHostOverlay* DevHostOverlay::Create(engine::Scene& scene, engine::DevHost& host) {
    engine::GameObject* root = scene.CreateObject(kObjectName);
    root->transform().localPosition = glm::vec3(kWorldOffset, 0.0f, 0.0f);
    auto* uiRoot = root->AddComponent<engine::UIRoot>();
    uiRoot->cameraDepth = 1000.0f;       // after the game's UI camera
    root->AddComponent<UIRootExtend>();  // the same fitting as the game's root
    root->AddComponent<engine::UIPanel>()->depth = kPanelDepth;

    engine::GameObject* cover = root->CreateChild(kCoverName);
    auto* shade = cover->AddComponent<engine::UISprite>();
    shade->SetSprite("white");
    shade->color = kShade;
    shade->depth = 0;
    // With no handlers the collider takes every press and drag and does nothing with them; a focus
    // group without buttons, drawn over every dialog, does the same with the keys and the steering.
    cover->AddComponent<engine::UIBoxCollider>();
    cover->AddComponent<engine::UIFocusGroup>();

    engine::GameObject* icon = cover->CreateChild("Icon");
    icon->transform().localPosition = glm::vec3(0.0f, 170.0f, 0.0f);
    auto* play = icon->AddComponent<engine::UISprite>();
    play->SetSprite("triangle");
    play->SetSize(120, 120);
    play->color = kWhite;
    play->depth = 1;

    auto* overlay = root->AddComponent<DevHostOverlay>();
    overlay->m_Host = &host;
    overlay->m_Cover = cover;
    overlay->m_Shade = shade;
    overlay->m_Title = AddLabel(*cover, "Title", 20.0f, 64, 2, kWhite, true);
    overlay->m_Seconds = AddLabel(*cover, "SecondsLeft", -80.0f, 48, 2, kWhite, false);
    AddLabel(*cover, "Note", -200.0f, 28, 2, kDim, false)->text = "Desktop test host: no real advertisement";
    overlay->Refresh();
    return overlay;
}

// A cover that has been destroyed counts as not shown.
bool DevHostOverlay::shown() const {
    const engine::GameObject* cover = m_Cover.Get();
    return cover != nullptr && cover->activeSelf();
}

void DevHostOverlay::Update() {
    // Shortcuts come before the refresh, so an advertisement that starts at once on a key press
    // can be covered in the same frame.
    HandleShortcuts();
    Refresh();
}

void DevHostOverlay::Refresh() {
    engine::GameObject* cover = m_Cover.Get();
    // Refresh relies on m_Host outliving the overlay; the null test covers only an overlay that
    // was never given one.
    if (cover == nullptr || m_Host == nullptr) {
        return;
    }
    const engine::DevAdKind kind = m_Host->playing();
    const bool play = kind != engine::DevAdKind::None;
    // SetActive is called only on a change, not in every frame.
    if (cover->activeSelf() != play) {
        cover->SetActive(play);
    }
    if (!play) {
        return;
    }
    if (engine::UISprite* shade = m_Shade.Get()) {
        // A little larger than the visible frame, whatever the screen's shape.
        const glm::vec2 size = GetComponent<engine::UIRoot>()->uiSize();
        // The cast drops the fraction and 8 is added: a width of 720.5 becomes 728, so no strip of
        // the game shows at the edges.
        shade->SetSize(static_cast<int>(size.x) + 8, static_cast<int>(size.y) + 8);
    }
    if (engine::UILabel* title = m_Title.Get()) {
        title->text = kind == engine::DevAdKind::Video ? "Rewarded video" : "Advertisement";
    }
    if (engine::UILabel* seconds = m_Seconds.Get()) {
        // Rounded up, so 4.2 seconds left reads "5 s" and "0 s" appears only when the time is up.
        // The clamp below keeps a negative remainder from being shown.
        const int left = static_cast<int>(std::ceil(m_Host->secondsLeft()));
        seconds->text = fmt::format("{} s", std::max(left, 0));
    }
}

void DevHostOverlay::HandleShortcuts() {
    // Keys are ignored while something plays, so a second advertisement cannot be requested on top
    // of the first.
    if (m_Host == nullptr || m_Host->playing() != engine::DevAdKind::None) {
        return;
    }
    if (engine::Input::GetKeyDown('V')) {
        if (Platform::IsVideoAdsReady()) {
            // The callback only logs the reward; a video started by this key gives the player
            // nothing.
            Platform::ShowVideoAds([] { engine::Log::Info("dev host: test video rewarded"); });
        } else {
            engine::Log::Info("dev host: V: no rewarded video is ready yet");
        }
    }
    if (engine::Input::GetKeyDown('I')) {
        if (Platform::IsAdsInterstitialReady()) {
            Platform::ShowAdsInterstitial();
        } else {
            engine::Log::Info("dev host: I: no interstitial is ready yet");
        }
    }
}
