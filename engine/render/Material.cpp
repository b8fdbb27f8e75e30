// Material properties by interned id; missing ones read as the shader's defaults.
#include "engine/render/Material.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Ids start at 1 and only have to differ from each other, so a relaxed atomic increment is enough
// even when several threads create materials.
uint64_t NextMaterialId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// The fallback shader has to be registered, because other methods dereference m_Shader without a
// null check.
Material::Material(std::string_view shaderName) : m_Id(NextMaterialId()) {
    m_Shader = Shader::Find(shaderName);
    if (m_Shader == nullptr) {
        Log::Warning("material: unknown shader '{}', using Mobile/Diffuse", shaderName);
        m_Shader = Shader::Find("Mobile/Diffuse");
    }
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    return std::make_shared<Material>(shaderName);
}

// The constructor gives the copy its own id, while textures are shared with the source rather than
// duplicated.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(m_Shader->name());
    copy->name = name;
    copy->m_Properties = m_Properties;
    copy->m_RenderQueue = m_RenderQueue;
    return copy;
}

// Takes over the shader as well as the values, but leaves this material's name, id and render
// queue override alone.
void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this) {
        return;
    }
    m_Shader = other.m_Shader;
    m_Properties = other.m_Properties;
}

// Properties already set survive the switch, even those the new shader doesn't declare. An unknown
// name changes nothing.
bool Material::SetShader(std::string_view shaderName) {
    const Shader* shader = Shader::Find(shaderName);
    if (shader == nullptr) {
        Log::Warning("material '{}': unknown shader '{}', keeping {}", name, shaderName, m_Shader->name());
        return false;
    }
    m_Shader = shader;
    return true;
}

// Finds the entry by id or appends a zeroed one, so an id occurs at most once. An existing entry
// takes the new type but keeps its old value and texture, which the setters then overwrite. Use
// the reference before adding another property, since growth may move the entries.
Material::Property& Material::Slot(std::string_view property, ShaderPropertyType type) {
    const int id = Shader::PropertyToID(property);
    for (Property& p : m_Properties) {
        if (p.id == id) {
            p.type = type;
            return p;
        }
    }
    m_Properties.push_back(Property{id, type, glm::vec4(0.0f), nullptr});
    return m_Properties.back();
}

void Material::SetFloat(std::string_view property, float value) {
    Property& p = Slot(property, ShaderPropertyType::Float);
    p.value = glm::vec4(value, 0.0f, 0.0f, 0.0f);
    // GetTexture doesn't check the type, so a texture left here would still be returned and kept
    // alive.
    p.texture.reset();
}

void Material::SetColor(std::string_view property, const glm::vec4& value) {
    Property& p = Slot(property, ShaderPropertyType::Color);
    p.value = value;
    p.texture.reset();
}

void Material::SetVector(std::string_view property, const glm::vec4& value) {
    Property& p = Slot(property, ShaderPropertyType::Vector);
    p.value = value;
    p.texture.reset();
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    Slot(property, ShaderPropertyType::Texture).texture = std::move(texture);
}

const Material::Property* Material::Find(int id) const {
    for (const Property& p : m_Properties) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

const Material::Property* Material::Find(std::string_view property) const {
    return Find(Shader::PropertyToID(property));
}

float Material::GetFloat(std::string_view property) const {
    return GetVector(property).x;
}

glm::vec4 Material::GetColor(std::string_view property) const {
    return GetVector(property);
}

// Tries the material's own value, then the shader's default, then zero. Texture entries are
// skipped at both steps. After SetFloat with 0.5 this returns (0.5, 0, 0, 0), and GetFloat reads
// its x.
glm::vec4 Material::GetVector(std::string_view property) const {
    const int id = Shader::PropertyToID(property);
    if (const Property* p = Find(id); p != nullptr && p->type != ShaderPropertyType::Texture) {
        return p->value;
    }
    if (const ShaderProperty* def = m_Shader->FindProperty(id);
        def != nullptr && def->type != ShaderPropertyType::Texture) {
        return def->defaultValue;
    }
    return glm::vec4(0.0f);
}

// Shader defaults are not consulted: null means unset, set to null, or holding a number.
std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const Property* p = Find(property);
    return p != nullptr ? p->texture : nullptr;
}

bool Material::HasProperty(std::string_view property) const {
    const int id = Shader::PropertyToID(property);
    return Find(id) != nullptr || m_Shader->FindProperty(id) != nullptr;
}

// A negative m_RenderQueue means no override, so the result follows the current shader; 0 is a
// real override.
int Material::renderQueue() const {
    return m_RenderQueue >= 0 ? m_RenderQueue : m_Shader->renderQueue();
}

}  // namespace engine
