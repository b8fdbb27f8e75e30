// The OpenGL ES 3.0 backend: lazily built programs, cached mesh buffers and textures, render targets, the
// shadow map and one streamed vertex buffer that carries the merged batches of each pass.
//
// Every program gets this shared part before its body:
//   vertex inputs a_Position (0), a_Normal (1), a_Color (2), a_Uv (3); varyings v_WorldPos, v_Normal,
//   v_Color, v_Uv, v_ShadowPos; uniforms u_Model, u_NormalMatrix, u_ViewProj, u_InvViewProj,
//   u_ShadowMatrix, u_CameraPos, u_Time (game time, real time, 0, 0), u_Fullscreen; StandardVertex();
//   in the fragment stage o_Color, u_LightDir (direction light travels), u_LightColor (colour x
//   intensity), u_Ambient, u_FogColor, u_Fog (start, end, on), u_Shadow (x: strength for this draw),
//   and Shadow(), Lit(albedo), FogFactor(), Fog(colour).
#include "engine/render/GlesRenderer.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlHandle.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, colour 4, uv 2
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
constexpr int kShadowUnit = 7;
constexpr int kPruneEveryFrames = 120;

const char* kVertexPrelude = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_Uv;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProj;
uniform mat4 u_InvViewProj;
uniform mat4 u_ShadowMatrix;
uniform vec3 u_CameraPos;
uniform vec4 u_Time;
uniform int u_Fullscreen;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec4 v_Color;
out vec2 v_Uv;
out vec4 v_ShadowPos;
void StandardVertex() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_Color = a_Color;
    v_Uv = a_Uv;
    v_ShadowPos = u_ShadowMatrix * world;
    gl_Position = u_ViewProj * world;
}
)";

const char* kFragmentPrelude = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_Color;
in vec2 v_Uv;
in vec4 v_ShadowPos;
out vec4 o_Color;
uniform vec3 u_CameraPos;
uniform vec4 u_Time;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec3 u_FogColor;
uniform vec3 u_Fog;
uniform vec2 u_Shadow;
uniform float u_ShadowTexel;
uniform sampler2DShadow u_ShadowMap;
float Shadow() {
    if (u_Shadow.x <= 0.0) return 1.0;
    vec3 p = v_ShadowPos.xyz / v_ShadowPos.w;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - 0.0015;
    float h = 0.5 * u_ShadowTexel;
    float s = texture(u_ShadowMap, vec3(p.xy + vec2(-h, -h), z)) + texture(u_ShadowMap, vec3(p.xy + vec2(h, -h), z)) +
              texture(u_ShadowMap, vec3(p.xy + vec2(-h, h), z)) + texture(u_ShadowMap, vec3(p.xy + vec2(h, h), z));
    return 1.0 - u_Shadow.x * (1.0 - 0.25 * s);
}
vec3 Lit(vec3 albedo) {
    float ndl = max(dot(normalize(v_Normal), -u_LightDir), 0.0);
    return albedo * (u_Ambient + u_LightColor * (ndl * Shadow()));
}
float FogFactor() {
    if (u_Fog.z < 0.5) return 1.0;
    float d = distance(v_WorldPos, u_CameraPos);
    return clamp((u_Fog.y - d) / max(u_Fog.y - u_Fog.x, 0.0001), 0.0, 1.0);
}
vec3 Fog(vec3 c) { return mix(u_FogColor, c, FogFactor()); }
)";

const char* kDepthVertex = R"(
void main() { gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0)); }
)";
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
)";

const void* IndexOffset(uint32_t firstIndex) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t));
}

void SetupVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, IndexOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(10 * sizeof(float)));
}

void PushVertex(std::vector<float>& out, const glm::vec3& p, const glm::vec3& n, const glm::vec4& c,
                const glm::vec2& uv) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
}

bool CompileStage(GLenum type, const std::string& source, const std::string& shaderName, GlHandle& out) {
    out = GlHandle::ShaderObject(type);
    const char* text = source.c_str();
    glShaderSource(out.get(), 1, &text, nullptr);
    glCompileShader(out.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(out.get(), GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    char log[2048] = {};
    glGetShaderInfoLog(out.get(), sizeof(log), nullptr, log);
    Log::Error("render: shader '{}' ({} stage) does not compile: {}", shaderName,
               type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    return false;
}

GlHandle LinkProgram(const std::string& vertex, const std::string& fragment, const std::string& shaderName) {
    GlHandle vs;
    GlHandle fs;
    if (!CompileStage(GL_VERTEX_SHADER, vertex, shaderName, vs) ||
        !CompileStage(GL_FRAGMENT_SHADER, fragment, shaderName, fs)) {
        return {};
    }
    GlHandle program = GlHandle::Program();
    glAttachShader(program.get(), vs.get());
    glAttachShader(program.get(), fs.get());
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program.get(), sizeof(log), nullptr, log);
        Log::Error("render: shader '{}' does not link: {}", shaderName, log);
        return {};
    }
    return program;
}

}  // namespace

struct GlesRenderer::Device {
    struct Program {
        GlHandle program;
        uint32_t version = 0;
        bool failed = false;
        uint64_t stamp = 0;
        std::vector<GLint> properties;  // per shader property, in declaration order
        GLint model = -1, normalMatrix = -1, viewProj = -1, invViewProj = -1, shadowMatrix = -1,
              cameraPos = -1, time = -1, fullscreen = -1, lightDir = -1, lightColor = -1, ambient = -1,
              fogColor = -1, fog = -1, shadow = -1, shadowTexel = -1;
    };
    struct GpuMesh {
        GlHandle vao, vbo, ibo;
        uint64_t version = 0;
        std::weak_ptr<const Mesh> owner;
    };
    struct GpuTexture {
        GlHandle texture;
        uint64_t version = 0;
        std::weak_ptr<const Texture> owner;
    };
    struct Target {
        GlHandle fbo, colour, depth;
        bool complete = false;
        std::weak_ptr<const Texture> owner;
    };

    bool hasContext = false;
    bool ready = false;
    std::unordered_map<const Shader*, Program> programs;
    Program depth;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_map<uint64_t, Target> targets;
    GlHandle streamVao, streamVbo, streamIbo;
    std::vector<float> streamVertices;
    std::vector<uint32_t> streamIndices;
    std::vector<uint32_t> batchFirstIndex;
    std::vector<float> scratch;
    std::vector<uint8_t> pixelScratch;
    GlHandle skyVao, skyVbo;
    GlHandle white;
    GlHandle shadowFbo, shadowMap, dummyShadow;
    int shadowSize = 0;
    // The end of the last frame's commands. A frame waits for the one before it to be drawn, so the
    // driver never queues more than one: without a blocking swap (an off-screen surface, no vsync) a
    // software rasteriser would otherwise buffer frame after frame in the process's memory.
    GLsync frameFence = nullptr;
    int64_t frames = 0;
    uint64_t stamp = 0;

    // This pass.
    bool skipCamera = false;
    const Texture* currentTarget = nullptr;
    glm::mat4 viewProj{1.0f};
    glm::mat4 invViewProj{1.0f};
    glm::vec3 cameraPos{0.0f};
    glm::vec3 lightDir{0.0f, -1.0f, 0.0f};
    glm::vec3 lightColor{0.0f};
    bool shadowActive = false;
    float shadowStrength = 0.0f;
    glm::mat4 shadowMatrix{1.0f};
    float shadowTexel = 1.0f / 1024.0f;

    void EnsureShared() {
        if (ready) {
            return;
        }
        ready = true;
        streamVao = GlHandle::VertexArray();
        streamVbo = GlHandle::Buffer();
        streamIbo = GlHandle::Buffer();
        glBindVertexArray(streamVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo.get());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo.get());
        SetupVertexLayout();

        skyVao = GlHandle::VertexArray();
        skyVbo = GlHandle::Buffer();
        glBindVertexArray(skyVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo.get());
        const float sky[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
        glBufferData(GL_ARRAY_BUFFER, sizeof(sky), sky, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), IndexOffset(0));
        glBindVertexArray(0);

        white = GlHandle::Texture();
        glBindTexture(GL_TEXTURE_2D, white.get());
        const uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        dummyShadow = MakeDepthTexture(1);
        std::string depthVertex(kVertexPrelude);
        depthVertex += kDepthVertex;
        depth.program = LinkProgram(depthVertex, kDepthFragment, "shadow depth");
        depth.failed = !depth.program;
        if (depth.program) {
            depth.model = glGetUniformLocation(depth.program.get(), "u_Model");
            depth.viewProj = glGetUniformLocation(depth.program.get(), "u_ViewProj");
        }
    }

    static GlHandle MakeDepthTexture(int size) {
        GlHandle tex = GlHandle::Texture();
        glBindTexture(GL_TEXTURE_2D, tex.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        return tex;
    }

    Program* ProgramFor(const Shader& shader) {
        Program& p = programs[&shader];
        if (p.version == shader.version() && (p.program || p.failed)) {
            return p.failed ? nullptr : &p;
        }
        p = Program{};
        p.version = shader.version();
        const ShaderDef& def = shader.def();
        p.program = LinkProgram(std::string(kVertexPrelude) + def.vertexSource,
                                std::string(kFragmentPrelude) + def.fragmentSource, def.name);
        if (!p.program) {
            p.failed = true;
            return nullptr;
        }
        const GLuint id = p.program.get();
        auto loc = [id](const char* name) { return glGetUniformLocation(id, name); };
        p.model = loc("u_Model");
        p.normalMatrix = loc("u_NormalMatrix");
        p.viewProj = loc("u_ViewProj");
        p.invViewProj = loc("u_InvViewProj");
        p.shadowMatrix = loc("u_ShadowMatrix");
        p.cameraPos = loc("u_CameraPos");
        p.time = loc("u_Time");
        p.fullscreen = loc("u_Fullscreen");
        p.lightDir = loc("u_LightDir");
        p.lightColor = loc("u_LightColor");
        p.ambient = loc("u_Ambient");
        p.fogColor = loc("u_FogColor");
        p.fog = loc("u_Fog");
        p.shadow = loc("u_Shadow");
        p.shadowTexel = loc("u_ShadowTexel");
        glUseProgram(id);
        glUniform1i(loc("u_ShadowMap"), kShadowUnit);
        int unit = 0;
        for (const ShaderProperty& property : def.properties) {
            const GLint l = loc(property.name.c_str());
            p.properties.push_back(l);
            if (property.type == ShaderPropertyType::Texture) {
                if (l >= 0) {
                    glUniform1i(l, std::min(unit, kShadowUnit - 1));
                }
                ++unit;
            }
        }
        return &p;
    }

    GpuMesh* MeshFor(const Mesh& mesh, const std::shared_ptr<const Mesh>* owner) {
        GpuMesh& gm = meshes[mesh.id()];
        if (gm.version == mesh.version() && gm.vao) {
            return &gm;
        }
        if (!gm.vao) {
            gm.vao = GlHandle::VertexArray();
            gm.vbo = GlHandle::Buffer();
            gm.ibo = GlHandle::Buffer();
            glBindVertexArray(gm.vao.get());
            glBindBuffer(GL_ARRAY_BUFFER, gm.vbo.get());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo.get());
            SetupVertexLayout();
        }
        if (owner != nullptr) {
            gm.owner = *owner;
        }
        scratch.clear();
        const bool withUv = mesh.uvs.size() == mesh.positions.size();
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            PushVertex(scratch, mesh.positions[i], mesh.normals[i], mesh.colors[i],
                       withUv ? mesh.uvs[i] : glm::vec2(0.0f));
        }
        glBindVertexArray(gm.vao.get());
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        gm.version = mesh.version();
        return &gm;
    }

    Target* TargetFor(const Texture& texture, const std::shared_ptr<const Texture>* owner) {
        Target& t = targets[texture.id()];
        if (owner != nullptr) {
            t.owner = *owner;
        }
        if (t.fbo) {
            return t.complete ? &t : nullptr;
        }
        const auto& rt = static_cast<const RenderTexture&>(texture);
        t.fbo = GlHandle::Framebuffer();
        t.colour = GlHandle::Texture();
        glBindTexture(GL_TEXTURE_2D, t.colour.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour.get(), 0);
        if (rt.hasDepth()) {
            t.depth = GlHandle::Renderbuffer();
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth.get());
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth.get());
        }
        t.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (t.complete) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | (rt.hasDepth() ? GL_DEPTH_BUFFER_BIT : 0));
        } else {
            Log::Error("render: a {}x{} render texture is not usable on this GPU", rt.width(), rt.height());
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return t.complete ? &t : nullptr;
    }

    GLuint TextureFor(const std::shared_ptr<Texture>& texture) {
        if (!texture) {
            return white.get();
        }
        const std::shared_ptr<const Texture> owner = texture;
        if (texture->isRenderTexture()) {
            if (texture.get() == currentTarget) {
                return white.get();  // never sample the target being drawn
            }
            Target* t = TargetFor(*texture, &owner);
            return t != nullptr ? t->colour.get() : white.get();
        }
        GpuTexture& gt = textures[texture->id()];
        if (!gt.texture) {
            gt.texture = GlHandle::Texture();
            gt.owner = owner;
        }
        glBindTexture(GL_TEXTURE_2D, gt.texture.get());
        if (gt.version != texture->version()) {
            Upload(*texture);
            gt.version = texture->version();
        }
        const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return gt.texture.get();
    }

    // Rows go bottom first, so v = 0 is the bottom of the image. A texture that does not keep its
    // pixels is flipped in its own buffer, which is then dropped; the scratch of kept ones is not held
    // past a large upload.
    void Upload(Texture& texture) {
        const int w = texture.width();
        const int h = texture.height();
        const size_t row = static_cast<size_t>(w) * 4;
        const size_t size = row * static_cast<size_t>(h);
        if (texture.pixels().size() != size) {
            return;  // the CPU copy was given up: the GPU keeps what it had
        }
        const uint8_t* data = nullptr;
        std::vector<uint8_t> owned;
        if (!texture.keepPixels) {
            owned = texture.TakePixels();
            uint8_t* rows = owned.data();
            for (size_t top = 0, bottom = static_cast<size_t>(h) - 1; top < bottom; ++top, --bottom) {
                std::swap_ranges(rows + top * row, rows + (top + 1) * row, rows + bottom * row);
            }
            data = owned.data();
        } else {
            pixelScratch.resize(size);
            for (int y = 0; y < h; ++y) {
                std::memcpy(&pixelScratch[static_cast<size_t>(h - 1 - y) * row],
                            &texture.pixels()[static_cast<size_t>(y) * row], row);
            }
            data = pixelScratch.data();
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        constexpr size_t kScratchKept = 1u << 20;
        if (pixelScratch.capacity() > kScratchKept) {
            std::vector<uint8_t>().swap(pixelScratch);
        }
    }

    void Prune() {
        std::erase_if(meshes, [](const auto& entry) { return entry.second.owner.expired(); });
        std::erase_if(textures, [](const auto& entry) { return entry.second.owner.expired(); });
        std::erase_if(targets, [](const auto& entry) { return entry.second.owner.expired(); });
    }

    void ApplyFrame(Program& p, const ShaderDef& def) {
        if (p.stamp == stamp) {
            return;
        }
        p.stamp = stamp;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(invViewProj));
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        glUniform3fv(p.cameraPos, 1, glm::value_ptr(cameraPos));
        glUniform4f(p.time, static_cast<float>(Time::time()),
                    static_cast<float>(Time::realtimeSinceStartup()), 0, 0);
        glUniform1i(p.fullscreen, 0);
        glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(p.ambient, 1, glm::value_ptr(glm::vec3(RenderSettings::ambientLight)));
        glUniform3fv(p.fogColor, 1, glm::value_ptr(glm::vec3(RenderSettings::fogColor)));
        glUniform3f(p.fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                    RenderSettings::fog && def.fog ? 1.0f : 0.0f);
        glUniform1f(p.shadowTexel, shadowTexel);
    }

    void ApplyMaterial(const Program& p, const Shader& shader, const Material& material) {
        const auto& props = shader.properties();
        int unit = 0;
        for (size_t i = 0; i < props.size(); ++i) {
            const ShaderProperty& sp = props[i];
            const GLint l = p.properties[i];
            const Material::Property* mp = material.Find(sp.id);
            if (sp.type == ShaderPropertyType::Texture) {
                const int u = std::min(unit++, kShadowUnit - 1);
                if (l >= 0) {
                    const GLuint tex = TextureFor(mp != nullptr ? mp->texture : nullptr);
                    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
                    glBindTexture(GL_TEXTURE_2D, tex);
                }
                continue;
            }
            if (l < 0) {
                continue;
            }
            const glm::vec4 v =
                mp != nullptr && mp->type != ShaderPropertyType::Texture ? mp->value : sp.defaultValue;
            if (sp.type == ShaderPropertyType::Float) {
                glUniform1f(l, v.x);
            } else {
                glUniform4fv(l, 1, glm::value_ptr(v));
            }
        }
        glActiveTexture(GL_TEXTURE0);
    }

    static void ApplyState(const ShaderDef& def) {
        switch (def.blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
                break;
        }
        if (def.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(def.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
        if (def.zTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(def.zWrite ? GL_TRUE : GL_FALSE);
    }

    // Merged batches of the list go into the stream buffers, transformed to world space.
    void BuildStream(const std::vector<DrawItem>& items, const std::vector<DrawBatch>& batches) {
        streamVertices.clear();
        streamIndices.clear();
        batchFirstIndex.assign(batches.size(), 0);
        for (size_t b = 0; b < batches.size(); ++b) {
            const DrawBatch& batch = batches[b];
            if (batch.count < 2) {
                continue;
            }
            batchFirstIndex[b] = static_cast<uint32_t>(streamIndices.size());
            for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
                const DrawItem& item = items[i];
                const Mesh& mesh = *item.mesh;
                const auto base = static_cast<uint32_t>(streamVertices.size() / kFloatsPerVertex);
                const glm::mat3 linear(item.matrix);
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
                const bool mirrored = glm::determinant(linear) < 0.0f;
                const bool withUv = mesh.uvs.size() == mesh.positions.size();
                for (size_t v = 0; v < mesh.positions.size(); ++v) {
                    const glm::vec3 p = glm::vec3(item.matrix * glm::vec4(mesh.positions[v], 1.0f));
                    glm::vec3 n = normalMatrix * mesh.normals[v];
                    const float len = glm::length(n);
                    n = len > 0.0f ? n / len : n;
                    PushVertex(streamVertices, p, n, mesh.colors[v], withUv ? mesh.uvs[v] : glm::vec2(0.0f));
                }
                const uint32_t end = item.subMesh.indexStart + item.subMesh.indexCount;
                for (uint32_t k = item.subMesh.indexStart; k + 3 <= end; k += 3) {
                    const uint32_t a = base + mesh.indices[k];
                    const uint32_t bIdx = base + mesh.indices[k + 1];
                    const uint32_t c = base + mesh.indices[k + 2];
                    if (mirrored) {
                        streamIndices.insert(streamIndices.end(), {a, c, bIdx});
                    } else {
                        streamIndices.insert(streamIndices.end(), {a, bIdx, c});
                    }
                }
            }
        }
        if (streamIndices.empty()) {
            return;
        }
        glBindVertexArray(streamVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVertices.size() * sizeof(float)),
                     streamVertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(streamIndices.size() * sizeof(uint32_t)), streamIndices.data(),
                     GL_STREAM_DRAW);
    }

    // Draws a batch's geometry with the program's model uniforms.
    void DrawGeometry(const Program& p, const std::vector<DrawItem>& items, const DrawBatch& batch,
                      size_t index) {
        if (batch.count > 1) {
            glBindVertexArray(streamVao.get());
            const glm::mat4 identity(1.0f);
            const glm::mat3 identity3(1.0f);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
            glFrontFace(GL_CW);
            glDrawElements(GL_TRIANGLES, batch.indices, GL_UNSIGNED_INT, IndexOffset(batchFirstIndex[index]));
            return;
        }
        const DrawItem& item = items[batch.first];
        GpuMesh* gm = MeshFor(*item.mesh, item.meshOwner);
        if (gm == nullptr || item.subMesh.indexCount == 0) {
            return;
        }
        glBindVertexArray(gm->vao.get());
        const glm::mat3 linear(item.matrix);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.matrix));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        // Faces wind counter-clockwise around their normal, which reads clockwise in this left-handed
        // view; a mirroring matrix turns them over.
        glFrontFace(glm::determinant(linear) < 0.0f ? GL_CCW : GL_CW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.subMesh.indexCount), GL_UNSIGNED_INT,
                       IndexOffset(item.subMesh.indexStart));
    }
};

GlesRenderer::GlesRenderer(Scene& scene) : Renderer(scene), m_Device(std::make_unique<Device>()) {
    m_Device->hasContext = eglGetCurrentContext() != EGL_NO_CONTEXT;
    if (!m_Device->hasContext) {
        Log::Error("render: no current GL ES context; this renderer draws nothing");
    }
}

GlesRenderer::~GlesRenderer() {
    if (m_Device->frameFence != nullptr && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        glDeleteSync(m_Device->frameFence);
    }
}

bool GlesRenderer::drawsPixels() const {
    return m_Device->hasContext;
}

int GlesRenderer::shadowResolution() const {
    return std::clamp(shadowMapSize, 16, 4096);
}

void GlesRenderer::BeginFrame() {
    Device& d = *m_Device;
    if (!d.hasContext) {
        return;
    }
    d.EnsureShared();
    if (d.frameFence != nullptr) {
        constexpr GLuint64 kWaitAtMostNs = 1'000'000'000;
        glClientWaitSync(d.frameFence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitAtMostNs);
        glDeleteSync(d.frameFence);
        d.frameFence = nullptr;
    }
    d.shadowActive = false;  // until this frame's shadow pass draws
    if (++d.frames % kPruneEveryFrames == 0) {
        d.Prune();
    }
}

void GlesRenderer::DrawShadows(const ShadowPass& pass, const std::vector<DrawItem>& items,
                               const std::vector<DrawBatch>& batches) {
    Device& d = *m_Device;
    d.shadowActive = false;
    if (!d.hasContext || d.depth.failed) {
        return;
    }
    const int size = shadowResolution();
    if (d.shadowSize != size) {
        d.shadowMap = Device::MakeDepthTexture(size);
        d.shadowFbo = GlHandle::Framebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowMap.get(), 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("render: the {}px shadow map is not usable on this GPU; shadows off", size);
            d.shadowMap.Reset();
        }
        d.shadowSize = size;
    }
    if (!d.shadowMap) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo.get());
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(d.depth.program.get());
    glUniformMatrix4fv(d.depth.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    d.BuildStream(items, batches);
    for (size_t b = 0; b < batches.size(); ++b) {
        d.DrawGeometry(d.depth, items, batches[b], b);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const glm::mat4 bias = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    d.shadowMatrix = bias * pass.viewProjection;
    d.shadowStrength = pass.strength;
    d.shadowTexel = 1.0f / static_cast<float>(size);
    d.shadowActive = true;
}

void GlesRenderer::BeginCamera(const CameraPass& pass, const ShadowPass& /*shadow*/) {
    Device& d = *m_Device;
    if (!d.hasContext) {
        return;
    }
    d.skipCamera = false;
    d.currentTarget = pass.target;
    if (pass.target != nullptr) {
        const std::shared_ptr<const Texture> owner = pass.camera->targetTexture;
        Device::Target* target = d.TargetFor(*pass.target, &owner);
        if (target == nullptr) {
            d.skipCamera = true;
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target->fbo.get());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, pass.size.x, pass.size.y);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const glm::vec4 bg = pass.camera->backgroundColor;
    switch (pass.camera->clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    d.viewProj = pass.projection * pass.view;
    d.invViewProj = glm::inverse(d.viewProj);
    d.cameraPos = pass.position;
    d.lightColor = glm::vec3(0.0f);
    d.lightDir = glm::vec3(0.0f, -1.0f, 0.0f);
    for (const Light* light : Light::allLights()) {
        if (&light->gameObject().scene() == &scene()) {
            d.lightDir = light->direction();
            d.lightColor = glm::vec3(light->color) * light->intensity;
            break;
        }
    }
    ++d.stamp;
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, d.shadowActive ? d.shadowMap.get() : d.dummyShadow.get());
    glActiveTexture(GL_TEXTURE0);
}

void GlesRenderer::DrawSky(const CameraPass& /*pass*/, Material& sky) {
    Device& d = *m_Device;
    if (!d.hasContext || d.skipCamera) {
        return;
    }
    Device::Program* p = d.ProgramFor(*sky.shader());
    if (p == nullptr) {
        return;
    }
    glUseProgram(p->program.get());
    d.ApplyFrame(*p, sky.shader()->def());
    d.ApplyMaterial(*p, *sky.shader(), sky);
    glUniform1i(p->fullscreen, 1);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(d.skyVao.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUniform1i(p->fullscreen, 0);
}

void GlesRenderer::DrawBatches(const CameraPass& /*pass*/, const std::vector<DrawItem>& items,
                               const std::vector<DrawBatch>& batches) {
    Device& d = *m_Device;
    if (!d.hasContext || d.skipCamera || batches.empty()) {
        return;
    }
    d.BuildStream(items, batches);
    const Shader* lastShader = nullptr;
    const Material* lastMaterial = nullptr;
    Device::Program* p = nullptr;
    for (size_t b = 0; b < batches.size(); ++b) {
        const DrawItem& item = items[batches[b].first];
        if (item.shader != lastShader) {
            lastShader = item.shader;
            lastMaterial = nullptr;
            p = d.ProgramFor(*item.shader);
            if (p != nullptr) {
                glUseProgram(p->program.get());
                d.ApplyFrame(*p, item.shader->def());
                Device::ApplyState(item.shader->def());
            }
        }
        if (p == nullptr) {
            continue;
        }
        if (item.material != lastMaterial) {
            lastMaterial = item.material;
            d.ApplyMaterial(*p, *item.shader, *item.material);
        }
        glUniform2f(p->shadow, d.shadowActive && item.receiveShadows ? d.shadowStrength : 0.0f, 0.0f);
        d.DrawGeometry(*p, items, batches[b], b);
    }
    glBindVertexArray(0);
}

void GlesRenderer::EndFrame() {
    Device& d = *m_Device;
    if (!d.hasContext) {
        return;
    }
    d.currentTarget = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Drawing starts now, while the next frame's logic runs; the next frame waits for it.
    d.frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

bool GlesRenderer::ReadPixels(const RenderTexture& texture, std::vector<uint8_t>& rgba) {
    Device& d = *m_Device;
    rgba.clear();
    if (!d.hasContext) {
        return false;
    }
    d.EnsureShared();
    Device::Target* target = d.TargetFor(texture, nullptr);
    if (target == nullptr) {
        return false;
    }
    const int w = texture.width();
    const int h = texture.height();
    const size_t row = static_cast<size_t>(w) * 4;
    d.pixelScratch.resize(row * static_cast<size_t>(h));
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo.get());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, d.pixelScratch.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(d.pixelScratch.size());
    for (int y = 0; y < h; ++y) {
        std::memcpy(&rgba[static_cast<size_t>(y) * row],
                    &d.pixelScratch[static_cast<size_t>(h - 1 - y) * row], row);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
