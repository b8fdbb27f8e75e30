/*
 * Writes a blended alpha to a UIWidget or UIPanel on the tween's own object. Reading and writing
 * both go through FindTarget first, and Begin takes the alpha it reads there as the starting
 * point.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace engine {

void TweenAlpha::FindTarget() const {
    if (m_Widget || m_Panel) {
        return;
    }
    // The widget is tried first, so an object with both fades the widget and leaves its panel
    // alone.
    if (auto* widget = GetComponent<UIWidget>()) {
        m_Widget = widget;
    } else if (auto* panel = GetComponent<UIPanel>()) {
        m_Panel = panel;
    }
}

float TweenAlpha::value() const {
    FindTarget();
    if (UIWidget* widget = m_Widget.Get()) {
        return widget->alpha();
    }
    if (UIPanel* panel = m_Panel.Get()) {
        return panel->alpha;
    }
    return 1.0f;
}

void TweenAlpha::SetValue(float alpha) {
    FindTarget();
    if (UIWidget* widget = m_Widget.Get()) {
        widget->SetAlpha(alpha);
    } else if (UIPanel* panel = m_Panel.Get()) {
        panel->alpha = alpha;
    }
}

void TweenAlpha::OnUpdate(float factor, bool /*isFinished*/) {
    SetValue(from + (to - from) * factor);
}

TweenAlpha* TweenAlpha::Begin(GameObject& object, float seconds, float alpha) {
    auto* tween = BeginOn<TweenAlpha>(object, seconds);
    tween->from = tween->value();
    tween->to = alpha;
    // The negated test also takes a NaN duration, which seconds <= 0 would let through.
    if (!(seconds > 0.0f)) {
        tween->Sample(1.0f, true);
        tween->SetEnabled(false);
    }
    return tween;
}

}  // namespace engine
