// Material: a shader plus named float, colour, vector and texture properties. Materials are shared
// (std::shared_ptr<Material>): changing a property of a shared material changes every renderer that
// uses it on the next frame (the theme and the sprint tint rely on that).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Shader.h"

namespace engine {

class Texture;

class Material {
public:
    struct Property {
        int id = -1;
        ShaderPropertyType type = ShaderPropertyType::Float;
        glm::vec4 value{0.0f};
        std::shared_ptr<Texture> texture;
    };

    // An unknown shader name falls back to "Mobile/Diffuse" (logged).
    explicit Material(std::string_view shaderName = "Mobile/Diffuse");
    static std::shared_ptr<Material> Create(std::string_view shaderName = "Mobile/Diffuse");
    // A copy with its own identity (same shader and properties), for per-object variants.
    std::shared_ptr<Material> Clone() const;
    // Takes the shader and every property of `other`, keeping this material's identity, name and queue
    // (a draw-order slot that follows another material). Allocates only when `other` has more
    // properties than this one has had room for.
    void CopyPropertiesFrom(const Material& other);

    std::string name;

    const Shader* shader() const { return m_Shader; }
    // False (and the shader is kept) for an unknown name.
    bool SetShader(std::string_view shaderName);

    void SetFloat(std::string_view property, float value);
    void SetColor(std::string_view property, const glm::vec4& value);
    void SetVector(std::string_view property, const glm::vec4& value);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // A missing property reads as the shader's default, or zero (null texture) when it has none.
    float GetFloat(std::string_view property) const;
    glm::vec4 GetColor(std::string_view property) const;
    glm::vec4 GetVector(std::string_view property) const;
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // "_Color" and "_MainTex", the properties most code touches.
    glm::vec4 color() const { return GetColor("_Color"); }
    void SetColor(const glm::vec4& value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    // The shader's queue unless set (-1 means "from the shader").
    int renderQueue() const;
    void SetRenderQueue(int queue) { m_RenderQueue = queue; }
    bool transparent() const { return RenderQueue::IsTransparent(renderQueue()); }

    // Properties by id, for the renderers (set values only; defaults come from the shader).
    const std::vector<Property>& properties() const { return m_Properties; }
    const Property* Find(int id) const;
    uint64_t id() const { return m_Id; }

private:
    Property& Slot(std::string_view property, ShaderPropertyType type);
    const Property* Find(std::string_view property) const;

    const Shader* m_Shader = nullptr;
    std::vector<Property> m_Properties;
    int m_RenderQueue = -1;
    uint64_t m_Id;
};

}  // namespace engine
