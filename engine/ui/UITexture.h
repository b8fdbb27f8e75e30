// UITexture: any engine Texture (a RenderTexture too, e.g. a live 3D preview) in a widget rectangle.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/ui/UIWidget.h"

namespace engine {

class UITexture : public UIWidget {
public:
    std::shared_ptr<Texture> texture;  // null: nothing is drawn
    // The part of the image shown: x, y (from the image's top left), width, height, in 0..1.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    // Sets the widget to the texture's pixel size.
    void MakePixelPerfect();

    void Fill(UIGeometry& out) const override;
    std::shared_ptr<Texture> mainTexture() const override { return texture; }
};

}  // namespace engine
