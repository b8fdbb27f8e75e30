// UIAtlas: named sprites packed into one RGBA texture, drawn in code. Shapes are added by name
// (rounded rectangles, circles, rings, icons or any coverage function, antialiased), then Build packs
// them into the texture. Sprites carry 9-slice borders so one small rounded rectangle stretches to any
// button size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

struct UIAtlasSprite {
    std::string name;
    int x = 0, y = 0;  // top left corner in the texture, pixels
    int width = 0, height = 0;
    // 9-slice borders in pixels.
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // Texture coordinates: u0, v0 (top edge), u1, v1 (bottom edge); v runs up from the image's bottom row.
    glm::vec4 uv{0.0f};
};

class UIAtlas {
public:
    // Coverage (0..1) of a pixel centre at (x, y), pixels from the top left of the sprite.
    using Shape = std::function<float(float x, float y)>;

    UIAtlas() = default;
    UIAtlas(const UIAtlas&) = delete;
    UIAtlas& operator=(const UIAtlas&) = delete;

    // Shapes in white (tint them with the widget colour) unless a colour is given. False (and nothing
    // added) for an empty or repeated name or a size below 1.
    bool AddShape(std::string_view name, int width, int height, Shape shape,
                  glm::vec4 colour = glm::vec4(1.0f), int border = 0);
    // A rounded rectangle; its border is the corner radius, so it slices cleanly.
    bool AddRoundedRect(std::string_view name, int width, int height, float radius,
                        glm::vec4 colour = glm::vec4(1.0f));
    // An outline of a rounded rectangle `thickness` pixels wide.
    bool AddRoundedFrame(std::string_view name, int width, int height, float radius, float thickness,
                         glm::vec4 colour = glm::vec4(1.0f));
    bool AddCircle(std::string_view name, int diameter, glm::vec4 colour = glm::vec4(1.0f));
    bool AddRing(std::string_view name, int diameter, float thickness, glm::vec4 colour = glm::vec4(1.0f));
    // Icons, filling a size x size square: a right-pointing triangle (play), a check mark, a cross, a
    // five-point star, a pause sign (two bars) and a left arrow (back).
    bool AddTriangleIcon(std::string_view name, int size, glm::vec4 colour = glm::vec4(1.0f));
    bool AddCheckIcon(std::string_view name, int size, glm::vec4 colour = glm::vec4(1.0f));
    bool AddCrossIcon(std::string_view name, int size, glm::vec4 colour = glm::vec4(1.0f));
    bool AddStarIcon(std::string_view name, int size, glm::vec4 colour = glm::vec4(1.0f));
    bool AddPauseIcon(std::string_view name, int size, glm::vec4 colour = glm::vec4(1.0f));
    bool AddBackIcon(std::string_view name, int size, glm::vec4 colour = glm::vec4(1.0f));
    // Pixels given directly (width*height*4 bytes, top row first).
    bool AddPixels(std::string_view name, int width, int height, std::vector<uint8_t> rgba, int border = 0);
    // Changes a sprite's 9-slice borders (pixels).
    bool SetBorder(std::string_view name, int left, int bottom, int right, int top);

    // Packs every sprite added so far into a texture (rows of sprites, 2 px apart, a white pixel
    // reserved for untextured quads). Adding after Build and building again repacks. The texture
    // gives up its CPU copy once the GL renderer has uploaded it (the sprites keep theirs).
    void Build();
    // Once the atlas is complete: drops the sprites' own pixels (the texture has them). Adding or
    // building afterwards is refused and logged.
    void ReleaseSources();
    bool sourcesReleased() const { return m_SourcesReleased; }

    const UIAtlasSprite* GetSprite(std::string_view name) const;
    const std::vector<UIAtlasSprite>& sprites() const { return m_Sprites; }
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }
    // uv of a texel centre that is opaque white.
    glm::vec2 whiteUv() const { return m_WhiteUv; }

    // A shared atlas with the standard shapes: "white" (8x8), "rounded" (64x64, radius 20, sliced),
    // "frame" (64x64 outline), "circle" (64), "ring" (64, 8 px), "triangle", "check", "cross", "star",
    // "pause", "back" (64 each).
    static std::shared_ptr<UIAtlas> Default();

private:
    // Two strokes (x0, y0, x1, y1 each, in fractions of the size): the check and the cross.
    bool AddStrokes(std::string_view name, int size, glm::vec4 colour, glm::vec4 first, glm::vec4 second);
    struct Pending {
        std::vector<uint8_t> rgba;
    };
    std::vector<UIAtlasSprite> m_Sprites;
    std::vector<Pending> m_Pixels;  // per sprite, kept so Build can repack
    bool m_SourcesReleased = false;
    std::shared_ptr<Texture> m_Texture;
    glm::vec2 m_WhiteUv{0.0f};
};

}  // namespace engine
