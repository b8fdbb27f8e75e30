// WallTemplates: the breakable walls "Part/Door0".."Part/Door4" (and "Part_B/Door2"); their pass effects
// are with the other effects (content/fx). A wall's template name carries its kind.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

class WallTemplates {
public:
    WallTemplates() = delete;
    static void Register();
    // Builds wall `kind` (0 to 4) under root: held pieces, crest decoration, outline, coin spots, Door.
    static void BuildWall(engine::GameObject& root, int kind);
};

}  // namespace content
