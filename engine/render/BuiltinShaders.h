// The shaders every build has: the game's own look, the engine's built-in diffuse shaders and effects.
#pragma once

#include <vector>

#include "engine/render/Shader.h"

namespace engine {

std::vector<ShaderDef> BuiltinShaderDefs();

}  // namespace engine
