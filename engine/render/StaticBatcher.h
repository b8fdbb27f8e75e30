// StaticBatcher: merges the static MeshRenderers below a root that share a material (and sit under the
// same inactive-able child of the root) into one mesh per group, drawn by a "Combined Mesh" child of the
// root; the merged renderers stay in place but are skipped. Run it again after moving the geometry:
// it first undoes the previous merge under that root.
#pragma once

namespace engine {

class GameObject;

class StaticBatcher {
public:
    // Returns the number of combined meshes made.
    static int Combine(GameObject& root);
    // Restores the renderers merged under root and removes the combined meshes.
    static void Uncombine(GameObject& root);
};

}  // namespace engine
