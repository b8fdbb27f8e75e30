// The shader registry: built-ins on first use, shaders registered later, property names as small ids.
#include "engine/render/Shader.h"

#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"

namespace engine {

// Owns every shader and hands out the property ids; the static functions of Shader forward here.
// The built-ins are registered when the first call to Get constructs it. No entry is ever removed,
// so a found pointer stays good for the registry's life.
class ShaderRegistry {
public:
    static ShaderRegistry& Get() {
        static ShaderRegistry registry;
        return registry;
    }

    const Shader* Find(std::string_view name) const {
        const auto it = m_ByName.find(name);
        return it == m_ByName.end() ? nullptr : it->second;
    }

    bool Register(ShaderDef def) {
        if (def.name.empty() || def.vertexSource.empty() || def.fragmentSource.empty()) {
            Log::Error("shader '{}': a shader needs a name and both sources", def.name);
            return false;
        }
        // Filled in before the definition is stored, because Shader::FindProperty compares ids
        // only; an id set by the caller is overwritten.
        for (ShaderProperty& property : def.properties) {
            property.id = PropertyToID(property.name);
        }
        // A known name keeps its Shader object and index and takes the new definition, so pointers
        // held elsewhere see the change. The first replacement moves the version from 1 to 2.
        if (auto it = m_ByName.find(def.name); it != m_ByName.end()) {
            it->second->m_Def = std::move(def);
            ++it->second->m_Version;
            return true;
        }
        // The index is the count before the push: with 12 shaders registered, the next gets 12,
        // its position in m_Shaders.
        m_Shaders.push_back(
            std::make_unique<Shader>(std::move(def), static_cast<uint32_t>(m_Shaders.size())));
        Shader* shader = m_Shaders.back().get();
        m_ByName.emplace(shader->name(), shader);
        return true;
    }

    // Ids are positions in m_PropertyNames: with 5 names known, a new one gets 5 and a repeated
    // one its old id. Both containers must grow together, or PropertyName returns the wrong text.
    int PropertyToID(std::string_view name) {
        if (auto it = m_PropertyIds.find(name); it != m_PropertyIds.end()) {
            return it->second;
        }
        const int id = static_cast<int>(m_PropertyNames.size());
        m_PropertyNames.emplace_back(name);
        m_PropertyIds.emplace(std::string(name), id);
        return id;
    }

    const std::string& PropertyName(int id) const {
        static const std::string empty;
        return id >= 0 && id < static_cast<int>(m_PropertyNames.size())
                   ? m_PropertyNames[static_cast<size_t>(id)]
                   : empty;
    }

    std::vector<const Shader*> All() const {
        std::vector<const Shader*> all;
        all.reserve(m_Shaders.size());
        for (const auto& shader : m_Shaders) {
            all.push_back(shader.get());
        }
        return all;
    }

private:
    // Calls the member Register directly: Shader::Register would enter Get again while its static
    // is still being constructed.
    ShaderRegistry() {
        for (ShaderDef& def : BuiltinShaderDefs()) {
            Register(std::move(def));
        }
    }

    // Held by pointer so that growth of the vector leaves the addresses in m_ByName valid.
    std::vector<std::unique_ptr<Shader>> m_Shaders;
    std::map<std::string, Shader*, std::less<>> m_ByName;
    std::vector<std::string> m_PropertyNames;
    std::map<std::string, int, std::less<>> m_PropertyIds;
};

Shader::Shader(ShaderDef def, uint32_t index) : m_Def(std::move(def)), m_Index(index) {}

const Shader* Shader::Find(std::string_view name) {
    return ShaderRegistry::Get().Find(name);
}

std::vector<const Shader*> Shader::All() {
    return ShaderRegistry::Get().All();
}

bool Shader::Register(ShaderDef def) {
    return ShaderRegistry::Get().Register(std::move(def));
}

int Shader::PropertyToID(std::string_view name) {
    return ShaderRegistry::Get().PropertyToID(name);
}

const std::string& Shader::PropertyName(int id) {
    return ShaderRegistry::Get().PropertyName(id);
}

// Null when this shader does not declare the property. The result points into m_Def, so a Register
// that replaces the shader invalidates it.
const ShaderProperty* Shader::FindProperty(int id) const {
    for (const ShaderProperty& property : m_Def.properties) {
        if (property.id == id) {
            return &property;
        }
    }
    return nullptr;
}

}  // namespace engine
