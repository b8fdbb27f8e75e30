// UISprite: a sprite of a UIAtlas in a widget rectangle. Simple stretches the sprite; Sliced keeps its
// 9-slice borders at their size and stretches the middle; Filled shows a part of it by fillAmount
// (0..1): horizontally from the left, vertically from the bottom, or radially clockwise from the top
// (invert: from the other side / anticlockwise).
#pragma once

#include <memory>
#include <string>

#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIWidget.h"

namespace engine {

enum class UISpriteType { Simple, Sliced, Filled };
enum class UIFillDirection { Horizontal, Vertical, Radial360 };

class UISprite : public UIWidget {
public:
    std::shared_ptr<UIAtlas> atlas;  // null: UIAtlas::Default()
    std::string spriteName;
    UISpriteType type = UISpriteType::Simple;
    UIFillDirection fillDirection = UIFillDirection::Horizontal;
    float fillAmount = 1.0f;
    bool invert = false;
    bool fillCenter = true;  // Sliced: draw the middle

    const UIAtlas& activeAtlas() const;
    // The named sprite, or null when the atlas has no such sprite (nothing is drawn).
    const UIAtlasSprite* sprite() const;
    void SetSprite(std::string name) { spriteName = std::move(name); }
    // Sets the widget to the sprite's pixel size.
    void MakePixelPerfect();

    void Fill(UIGeometry& out) const override;
    std::shared_ptr<Texture> mainTexture() const override;
};

}  // namespace engine
