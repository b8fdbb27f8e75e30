/*
 * Keeps one countdown, m_Left, and derives the panel's opacity from it on each update, so
 * replacing a toast only means restarting the count.
 */
#include "game/ui/shell/GameToast.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"

void GameToast::Show(std::string_view text, float seconds) {
    // A shorter request is raised to 0.62 s, so the two fades cannot overlap and the text has a
    // moment at full opacity.
    m_Seconds = std::max(seconds, kFadeInSeconds + kFadeOutSeconds);
    m_Left = m_Seconds;
    if (engine::UILabel* words = label.Get()) {
        words->text.assign(text);
        if (engine::UISprite* back = plate.Get()) {
            const glm::vec2 printed = words->printedSize();
            back->SetSize(static_cast<int>(std::ceil(printed.x)) + 2 * paddingX,
                          static_cast<int>(std::ceil(printed.y)) + 2 * paddingY);
        }
    }
    gameObject().SetActive(true);
    ApplyAlpha();
}

bool GameToast::showing() const {
    return m_Left > 0.0f && gameObject().activeInHierarchy();
}

void GameToast::Update() {
    if (m_Left <= 0.0f) {
        return;
    }
    m_Left -= engine::Time::unscaledDeltaTime();
    if (m_Left <= 0.0f) {
        m_Left = 0.0f;
        gameObject().SetActive(false);
        return;
    }
    ApplyAlpha();
}

void GameToast::ApplyAlpha() {
    engine::UIPanel* fade = panel.Get();
    if (fade == nullptr) {
        return;
    }
    // For a 2 s toast, 0.06 s after Show in is 0.5 and out is 1, giving alpha 0.5; with 0.25 s
    // left the roles are reversed.
    const float shown = m_Seconds - m_Left;
    const float in = std::clamp(shown / kFadeInSeconds, 0.0f, 1.0f);
    const float out = std::clamp(m_Left / kFadeOutSeconds, 0.0f, 1.0f);
    fade->alpha = std::min(in, out);
}
