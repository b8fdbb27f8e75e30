// Shader: a named GLSL ES 3.00 program with the material properties it reads and its render state.
// Shader::Find looks one up in the registry of built-ins (and of any registered later); the GL
// renderer compiles a program on its first use. Uniforms carry the property names ("_Color", ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class ShaderPropertyType { Float, Color, Vector, Texture };
enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

// Render queues: lower draws first. Transparent queues draw back to front after the opaque ones.
struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
    static constexpr bool IsTransparent(int queue) { return queue >= 2500; }
};

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    glm::vec4 defaultValue{0.0f};  // a float default is in .x; a texture's default is white
    int id = -1;                   // Shader::PropertyToID(name)
};

// What a shader is made of. The sources are the bodies of GLSL ES 3.00 shaders; the renderer prepends
// the version line and the shared uniforms and inputs (see GlesRenderer.cpp for the list).
struct ShaderDef {
    std::string name{};
    std::string vertexSource{};
    std::string fragmentSource{};
    std::vector<ShaderProperty> properties{};
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool zWrite = true;
    bool zTest = true;
    int renderQueue = RenderQueue::Geometry;
    bool castsShadows = true;
    bool fog = true;  // takes RenderSettings fog
    // False for a vertex stage that reads its object's placement from u_Model (a merged batch is drawn
    // in world space with an identity u_Model): its draws are never merged.
    bool batches = true;
};

class Shader {
public:
    explicit Shader(ShaderDef def, uint32_t index);

    // The shader of that name; null for an unknown name.
    static const Shader* Find(std::string_view name);
    // Adds (or replaces the sources and state of) a shader. False for an empty name or source.
    static bool Register(ShaderDef def);
    // Every registered shader, in registration order.
    static std::vector<const Shader*> All();
    // A small integer per property name, shared by every material and shader.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& name() const { return m_Def.name; }
    const ShaderDef& def() const { return m_Def; }
    const std::vector<ShaderProperty>& properties() const { return m_Def.properties; }
    const ShaderProperty* FindProperty(int id) const;
    BlendMode blend() const { return m_Def.blend; }
    int renderQueue() const { return m_Def.renderQueue; }
    bool castsShadows() const { return m_Def.castsShadows; }
    // Registration order; sorts draws by shader. The version changes when Register replaces it.
    uint32_t index() const { return m_Index; }
    uint32_t version() const { return m_Version; }

private:
    friend class ShaderRegistry;
    ShaderDef m_Def;
    uint32_t m_Index;
    uint32_t m_Version = 1;
};

}  // namespace engine
