// TweenAlpha: fades the widget on its object between two alphas, or, without a widget, the panel.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/UITweener.h"

namespace engine {

class UIPanel;
class UIWidget;

class TweenAlpha : public UITweener {
public:
    float from = 1.0f;
    float to = 1.0f;

    // The target's alpha now; 1 without a target.
    float value() const;
    void SetValue(float alpha);
    void SetStartToCurrentValue() { from = value(); }
    void SetEndToCurrentValue() { to = value(); }

    // Fades the object's widget (or panel) from its alpha now to an alpha over the seconds.
    static TweenAlpha* Begin(GameObject& object, float seconds, float alpha);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    // Found on first use and again whenever the one found has gone.
    void FindTarget() const;

    mutable Ref<UIWidget> m_Widget;
    mutable Ref<UIPanel> m_Panel;
};

}  // namespace engine
