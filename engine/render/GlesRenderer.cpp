// The OpenGL ES 3.0 backend: lazily built programs, cached mesh buffers and textures, render targets, the
// shadow map and the stream buffers the merged batches of every pass are appended to. Nothing written in
// a frame waits for draws already queued: streams and re-uploaded meshes get fresh storage.
//
// Every program gets this shared part before its body:
//   vertex inputs a_Position (0), a_Normal (1), a_Color (2), a_Uv (3); varyings v_WorldPos, v_Normal,
//   v_Color, v_Uv, v_ShadowPos; uniforms u_Model, u_NormalMatrix, u_ViewProj, u_InvViewProj,
//   u_ShadowMatrix, u_CameraPos, u_Time (game time, real time, 0, 0), u_Fullscreen; StandardVertex();
//   in the fragment stage o_Color, u_LightDir (direction light travels), u_LightColor (colour x
//   intensity), u_Ambient, u_FogColor, u_Fog (start, end, on), u_Shadow (x: strength for this draw),
//   and Shadow(), Lit(albedo), FogFactor(), Fog(colour).
#include "engine/render/GlesRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlHandle.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/StreamBuffer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, colour 4, uv 2
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
constexpr int kShadowUnit = 7;
constexpr int kPruneEveryFrames = 120;
// A frame number no frame has, not even the one before frame 0.
constexpr int64_t kNeverDrawn = std::numeric_limits<int64_t>::min();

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

// The same layout written straight into mapped buffer memory.
float* WriteVertex(float* out, const glm::vec3& p, const glm::vec3& n, const glm::vec4& c,
                   const glm::vec2& uv) {
    const float v[kFloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y};
    std::memcpy(out, v, sizeof v);
    return out + kFloatsPerVertex;
}

// FNV-1a over 64-bit words: tells a re-versioned mesh whose data did not change from a changed one.
uint64_t HashWords(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < bytes; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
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
    // Detached, the stage objects are freed with their handles; the driver would keep their compiled
    // form alive as long as the program otherwise.
    glDetachShader(program.get(), vs.get());
    glDetachShader(program.get(), fs.get());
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
    // A linked GL program. Shaders with the same sources and the same order of textures share one: the
    // driver's side of a program is large (about a megabyte on llvmpipe), and shaders that differ only
    // in render state (blending, depth, culling, fog) need no program of their own.
    struct Linked {
        GlHandle program;
        uint64_t stamp = 0;  // the pass whose frame uniforms it holds
        float fog = -1.0f;   // the fog switch it holds: the shaders sharing it may differ there
    };
    struct Program {
        std::shared_ptr<Linked> linked;
        uint32_t version = 0;
        bool failed = false;
        std::vector<GLint> properties;  // per shader property, in declaration order
        GLuint id() const { return linked->program.get(); }
        GLint model = -1, normalMatrix = -1, viewProj = -1, invViewProj = -1, shadowMatrix = -1,
              cameraPos = -1, time = -1, fullscreen = -1, lightDir = -1, lightColor = -1, ambient = -1,
              fogColor = -1, fog = -1, shadow = -1, shadowTexel = -1;
    };
    struct GpuMesh {
        GlHandle vao, vbo, ibo;
        uint64_t version = 0;
        uint64_t hash = 0;
        size_t vertexBytes = 0, indexBytes = 0;
        std::weak_ptr<const Mesh> owner;
    };
    struct Sampler {
        GLint filter = -1;
        GLint wrap = -1;
        bool operator==(const Sampler&) const = default;
    };
    // A single texel reads the same under every filter and wrap, so every one-texel texture (the
    // stand-in white and the solid colours) is given the tiled textures' sampling: a driver that builds
    // shader code per sampler state, as a software rasteriser does, then builds one piece for all.
    static constexpr Sampler kTexelSampler{GL_LINEAR, GL_REPEAT};
    struct GpuTexture {
        GlHandle texture;
        uint64_t version = 0;
        Sampler sampler;  // last set on the texture
        std::weak_ptr<const Texture> owner;
    };
    // A render texture's GL side: one surface, or two drawn in turn when it is drawn on frames back to
    // back and sampled (see sampleLastFrame).
    struct Surface {
        GlHandle fbo, colour, depth;
        int64_t frame = kNeverDrawn;  // the last scene frame that drew into it
    };
    struct Target {
        Surface surfaces[2];
        int latest = 0;  // the surface drawn last
        bool made = false;
        bool complete = false;
        std::weak_ptr<const Texture> owner;
    };

    bool hasContext = false;
    bool ready = false;
    std::unordered_map<const Shader*, Program> programs;
    std::unordered_map<std::string, std::weak_ptr<Linked>> linkedBySource;
    Program depth;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_map<uint64_t, Target> targets;
    GlHandle streamVao;
    std::optional<StreamBuffer> streamVertices, streamIndices;
    std::vector<uint32_t> batchFirstIndex;
    bool streamWritten = true;  // false: this pass's merged batches could not be written
    std::vector<float> scratch;
    std::vector<uint8_t> pixelScratch;
    GlHandle skyVao, skyVbo;
    GlHandle white;
    // Two shadow maps when the map of the frame before is sampled (see sampleLastFrame), else one.
    struct ShadowSlot {
        GlHandle fbo, map;
        bool failed = false;
        int64_t frame = kNeverDrawn;  // the scene frame that drew it
        glm::mat4 matrix{1.0f};
    };
    ShadowSlot shadowSlots[2];
    int shadowWrite = 0;
    GLuint shadowSample = 0;
    GlHandle dummyShadow;
    int shadowSize = 0;
    // The ends of the last two frames' commands. Before a frame is submitted the one before the last
    // must be drawn (the frame loop waits at present, BeginFrame otherwise), so the CPU runs at most one
    // frame ahead: without a blocking swap (an off-screen surface, no vsync) a software rasteriser
    // would otherwise buffer frame after frame in the process's memory.
    GLsync frameFence = nullptr;
    GLsync previousFence = nullptr;
    bool sampleLastFrame = false;
    int64_t frames = 0;
    // The scene frame being drawn (Time::frameCount): "the frame before" means the scene's, so frames
    // drawn far apart (headless shots) or twice in one frame never see an old picture.
    int64_t sceneFrame = 0;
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
        streamVertices.emplace();
        streamIndices.emplace();
        glBindVertexArray(streamVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, streamVertices->id());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices->id());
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
        SetSampler(kTexelSampler);

        dummyShadow = MakeDepthTexture(1);
        std::string depthVertex(kVertexPrelude);
        depthVertex += kDepthVertex;
        GlHandle depthProgram = LinkProgram(depthVertex, kDepthFragment, "shadow depth");
        depth.failed = !depthProgram;
        if (depthProgram) {
            depth.linked = std::make_shared<Linked>(Linked{.program = std::move(depthProgram)});
            depth.model = glGetUniformLocation(depth.id(), "u_Model");
            depth.viewProj = glGetUniformLocation(depth.id(), "u_ViewProj");
        }
    }

    // 16 bits of depth: the shadow pass spans the shadow distance only, and its step (1/65536 of it) is
    // far below the compare bias; half the memory and bandwidth of 24 bits (32 stored).
    static GlHandle MakeDepthTexture(int size) {
        GlHandle tex = GlHandle::Texture();
        glBindTexture(GL_TEXTURE_2D, tex.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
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
        if (p.version == shader.version() && (p.linked || p.failed)) {
            return p.failed ? nullptr : &p;
        }
        p = Program{};
        p.version = shader.version();
        const ShaderDef& def = shader.def();
        p.linked = LinkedFor(def);
        if (!p.linked) {
            p.failed = true;
            return nullptr;
        }
        const GLuint id = p.id();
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

    // The program of a shader's sources, linked unless a live shader already has it. Texture units
    // are given in the order of the texture properties, so that order is part of what is shared.
    std::shared_ptr<Linked> LinkedFor(const ShaderDef& def) {
        std::string key = def.vertexSource;
        key += '\0';
        key += def.fragmentSource;
        for (const ShaderProperty& property : def.properties) {
            if (property.type == ShaderPropertyType::Texture) {
                key += '\0';
                key += property.name;
            }
        }
        std::weak_ptr<Linked>& slot = linkedBySource[key];
        if (std::shared_ptr<Linked> shared = slot.lock()) {
            return shared;
        }
        GlHandle program = LinkProgram(std::string(kVertexPrelude) + def.vertexSource,
                                       std::string(kFragmentPrelude) + def.fragmentSource, def.name);
        if (!program) {
            linkedBySource.erase(key);
            return nullptr;
        }
        auto linked = std::make_shared<Linked>(Linked{.program = std::move(program)});
        slot = linked;
        return linked;
    }

    GpuMesh* MeshFor(const Mesh& mesh, const std::shared_ptr<const Mesh>* owner) {
        GpuMesh& gm = meshes[mesh.id()];
        if (gm.version == mesh.version() && gm.vao) {
            return &gm;
        }
        if (!gm.vao) {
            gm = GpuMesh{};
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
        const size_t vertexBytes = scratch.size() * sizeof(float);
        const size_t indexBytes = mesh.indices.size() * sizeof(uint32_t);
        const uint64_t hash =
            HashWords(mesh.indices.data(), indexBytes) ^ HashWords(scratch.data(), vertexBytes);
        const bool first = gm.version == 0;
        gm.version = mesh.version();
        if (!first && hash == gm.hash && vertexBytes == gm.vertexBytes && indexBytes == gm.indexBytes) {
            return &gm;  // re-versioned, same data (a skin posed again in the same pose)
        }
        gm.hash = hash;
        gm.vertexBytes = vertexBytes;
        gm.indexBytes = indexBytes;
        // A mesh rewritten while this or the last frame may still draw it gets new storage first: writing
        // into storage in use would wait for those draws.
        const GLenum usage = first ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
        glBindBuffer(GL_COPY_WRITE_BUFFER, gm.vbo.get());
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, usage);
        glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), scratch.data());
        glBindBuffer(GL_COPY_WRITE_BUFFER, gm.ibo.get());
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, usage);
        glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), mesh.indices.data());
        return &gm;
    }

    Target* TargetFor(const Texture& texture, const std::shared_ptr<const Texture>* owner) {
        Target& t = targets[texture.id()];
        if (owner != nullptr) {
            t.owner = *owner;
        }
        if (t.made) {
            return t.complete ? &t : nullptr;
        }
        t.made = true;
        t.complete = MakeSurface(t.surfaces[0], static_cast<const RenderTexture&>(texture));
        return t.complete ? &t : nullptr;
    }

    bool MakeSurface(Surface& s, const RenderTexture& rt) {
        s.fbo = GlHandle::Framebuffer();
        s.colour = GlHandle::Texture();
        glBindTexture(GL_TEXTURE_2D, s.colour.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.colour.get(), 0);
        if (rt.hasDepth()) {
            s.depth = GlHandle::Renderbuffer();
            glBindRenderbuffer(GL_RENDERBUFFER, s.depth.get());
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth.get());
        }
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | (rt.hasDepth() ? GL_DEPTH_BUFFER_BIT : 0));
        } else {
            Log::Error("render: a {}x{} render texture is not usable on this GPU", rt.width(), rt.height());
            s = Surface{};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete;
    }

    // The surface a camera draws into this frame. Drawn the frame before too, the target switches
    // surfaces so that what the last frame drew stays to be sampled.
    GLuint DrawInto(Target& t, const RenderTexture& rt) {
        int w = t.latest;
        if (sampleLastFrame && t.surfaces[w].frame == sceneFrame - 1) {
            w ^= 1;
            if (!t.surfaces[w].fbo && !MakeSurface(t.surfaces[w], rt)) {
                w = t.latest;
            }
        }
        t.surfaces[w].frame = sceneFrame;
        t.latest = w;
        return t.surfaces[w].fbo.get();
    }

    // What sampling the target reads: the last frame's picture while this frame's is still being drawn.
    GLuint SampleOf(const Target& t) const {
        const Surface& latest = t.surfaces[t.latest];
        const Surface& other = t.surfaces[t.latest ^ 1];
        if (sampleLastFrame && latest.frame == sceneFrame && other.fbo && other.frame == sceneFrame - 1) {
            return other.colour.get();
        }
        return latest.colour.get();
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
            return t != nullptr ? SampleOf(*t) : white.get();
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
        const Sampler sampler =
            texture->width() == 1 && texture->height() == 1
                ? kTexelSampler
                : Sampler{texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR,
                          texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE};
        if (gt.sampler != sampler) {
            gt.sampler = sampler;
            SetSampler(sampler);
        }
        return gt.texture.get();
    }

    // Sets the bound texture's filter and wrap.
    static void SetSampler(const Sampler& sampler) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampler.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampler.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampler.wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampler.wrap);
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
        // A render texture that has not been drawn for a while keeps only the surface with its picture.
        for (auto& [id, target] : targets) {
            Surface& spare = target.surfaces[target.latest ^ 1];
            if (spare.fbo && spare.frame < sceneFrame - kPruneEveryFrames) {
                spare = Surface{};
            }
        }
        std::erase_if(linkedBySource, [](const auto& entry) { return entry.second.expired(); });
    }

    void ApplyFrame(Program& p, const ShaderDef& def) {
        Linked& linked = *p.linked;
        const float fog = RenderSettings::fog && def.fog ? 1.0f : 0.0f;
        if (linked.stamp == stamp) {
            if (linked.fog != fog) {
                linked.fog = fog;
                glUniform3f(p.fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, fog);
            }
            return;
        }
        linked.stamp = stamp;
        linked.fog = fog;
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
        glUniform3f(p.fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, fog);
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

    // Merged batches of the list are appended to the stream buffers, transformed to world space; their
    // indices count from the start of the vertex stream (GL ES 3.0 has no base vertex). False when the
    // stream cannot be written: the merged batches are then skipped.
    bool BuildStream(const std::vector<DrawItem>& items, const std::vector<DrawBatch>& batches) {
        batchFirstIndex.assign(batches.size(), 0);
        size_t vertexCount = 0;
        size_t indexCount = 0;
        for (const DrawBatch& batch : batches) {
            if (batch.count >= 2) {
                vertexCount += static_cast<size_t>(batch.vertices);
                indexCount += static_cast<size_t>(batch.indices);
            }
        }
        if (indexCount == 0) {
            return true;
        }
        glBindVertexArray(streamVao.get());
        size_t vertexOffset = 0;
        size_t indexOffset = 0;
        auto* vertexOut = static_cast<float*>(
            streamVertices->Map(vertexCount * static_cast<size_t>(kStride), kStride, &vertexOffset));
        if (vertexOut == nullptr) {
            return false;
        }
        auto* indexOut = static_cast<uint32_t*>(
            streamIndices->Map(indexCount * sizeof(uint32_t), sizeof(uint32_t), &indexOffset));
        if (indexOut == nullptr) {
            streamVertices->Unmap();
            return false;
        }
        const auto firstVertex = static_cast<uint32_t>(vertexOffset / static_cast<size_t>(kStride));
        const auto firstIndex = static_cast<uint32_t>(indexOffset / sizeof(uint32_t));
        uint32_t vertices = 0;
        uint32_t indices = 0;
        for (size_t b = 0; b < batches.size(); ++b) {
            const DrawBatch& batch = batches[b];
            if (batch.count < 2) {
                continue;
            }
            batchFirstIndex[b] = firstIndex + indices;
            for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
                const DrawItem& item = items[i];
                const Mesh& mesh = *item.mesh;
                const uint32_t base = firstVertex + vertices;
                const glm::mat3 linear(item.matrix);
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
                const bool mirrored = glm::determinant(linear) < 0.0f;
                const bool withUv = mesh.uvs.size() == mesh.positions.size();
                for (size_t v = 0; v < mesh.positions.size(); ++v) {
                    const glm::vec3 p = glm::vec3(item.matrix * glm::vec4(mesh.positions[v], 1.0f));
                    glm::vec3 n = normalMatrix * mesh.normals[v];
                    const float len = glm::length(n);
                    n = len > 0.0f ? n / len : n;
                    vertexOut =
                        WriteVertex(vertexOut, p, n, mesh.colors[v], withUv ? mesh.uvs[v] : glm::vec2(0.0f));
                }
                vertices += static_cast<uint32_t>(mesh.positions.size());
                const uint32_t end = item.subMesh.indexStart + item.subMesh.indexCount;
                for (uint32_t k = item.subMesh.indexStart; k + 3 <= end; k += 3) {
                    const uint32_t x = base + mesh.indices[k];
                    const uint32_t y = base + mesh.indices[k + 1];
                    const uint32_t z = base + mesh.indices[k + 2];
                    indexOut[indices] = x;
                    indexOut[indices + 1] = mirrored ? z : y;
                    indexOut[indices + 2] = mirrored ? y : z;
                    indices += 3;
                }
            }
        }
        // Valid meshes hold whole triangles, so exactly the reserved ranges were written.
        streamVertices->Unmap();
        streamIndices->Unmap();
        return true;
    }

    // Draws a batch's geometry with the program's model uniforms.
    void DrawGeometry(const Program& p, const std::vector<DrawItem>& items, const DrawBatch& batch,
                      size_t index) {
        if (batch.count > 1) {
            if (!streamWritten) {
                return;
            }
            glBindVertexArray(streamVao.get());
            const glm::mat4 identity(1.0f);
            const glm::mat3 identity3(1.0f);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
            glFrontFace(GL_CW);
            FrameProfiler::DriverScope driver;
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
        FrameProfiler::DriverScope driver;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.subMesh.indexCount), GL_UNSIGNED_INT,
                       IndexOffset(item.subMesh.indexStart));
    }
};

GlesRenderer::GlesRenderer(Scene& scene) : Renderer(scene), m_Device(std::make_unique<Device>()) {
    // SDL's current context, whichever of EGL or GLX the window system handed out.
    m_Device->hasContext = SDL_GL_GetCurrentContext() != nullptr;
    if (!m_Device->hasContext) {
        Log::Error("render: no current GL ES context; this renderer draws nothing");
        return;
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name != nullptr ? name : "";
    sampleLastFrame =
        renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
}

GlesRenderer::~GlesRenderer() {
    if (SDL_GL_GetCurrentContext() == nullptr) {
        return;
    }
    for (GLsync fence : {m_Device->previousFence, m_Device->frameFence}) {
        if (fence != nullptr) {
            glDeleteSync(fence);
        }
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
    d.sampleLastFrame = sampleLastFrame;
    WaitFrameInFlight();
    d.streamVertices->BeginFrame();
    d.streamIndices->BeginFrame();
    d.shadowActive = false;  // until this frame's shadow pass draws
    d.sceneFrame = Time::frameCount();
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
        for (Device::ShadowSlot& slot : d.shadowSlots) {
            slot = Device::ShadowSlot{};
        }
        d.shadowSize = size;
    }
    if (!sampleLastFrame) {
        d.shadowWrite = 0;
    }
    Device::ShadowSlot& target = d.shadowSlots[d.shadowWrite];
    if (!target.map && !target.failed) {
        target.map = Device::MakeDepthTexture(size);
        target.fbo = GlHandle::Framebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.map.get(), 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("render: the {}px shadow map is not usable on this GPU; shadows off", size);
            target.map.Reset();
            target.failed = true;
        }
    }
    if (!target.map) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo.get());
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
    glUseProgram(d.depth.id());
    glUniformMatrix4fv(d.depth.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    d.streamWritten = d.BuildStream(items, batches);
    for (size_t b = 0; b < batches.size(); ++b) {
        d.DrawGeometry(d.depth, items, batches[b], b);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const glm::mat4 bias = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    target.matrix = bias * pass.viewProjection;
    target.frame = d.sceneFrame;
    // The map of the frame just before, when there is one, with the matrix it was drawn with; a frame
    // after a pause (headless shots, the first frame) uses its own map.
    const Device::ShadowSlot& last = d.shadowSlots[d.shadowWrite ^ 1];
    const bool useLast = sampleLastFrame && last.map && last.frame == d.sceneFrame - 1;
    d.shadowSample = useLast ? last.map.get() : target.map.get();
    d.shadowMatrix = useLast ? last.matrix : target.matrix;
    if (sampleLastFrame) {
        d.shadowWrite ^= 1;
    }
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
        glBindFramebuffer(GL_FRAMEBUFFER, d.DrawInto(*target, *pass.target));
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
    glBindTexture(GL_TEXTURE_2D, d.shadowActive ? d.shadowSample : d.dummyShadow.get());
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
    glUseProgram(p->id());
    d.ApplyFrame(*p, sky.shader()->def());
    d.ApplyMaterial(*p, *sky.shader(), sky);
    glUniform1i(p->fullscreen, 1);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(d.skyVao.get());
    {
        FrameProfiler::DriverScope driver;
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glUniform1i(p->fullscreen, 0);
}

void GlesRenderer::DrawBatches(const CameraPass& /*pass*/, const std::vector<DrawItem>& items,
                               const std::vector<DrawBatch>& batches) {
    Device& d = *m_Device;
    if (!d.hasContext || d.skipCamera || batches.empty()) {
        return;
    }
    d.streamWritten = d.BuildStream(items, batches);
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
                glUseProgram(p->id());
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
    // Drawing starts now, while the next frame is made; the one after it waits for it.
    if (d.previousFence != nullptr) {
        glDeleteSync(d.previousFence);  // BeginFrame waited for it; kept only for safety
    }
    d.previousFence = d.frameFence;
    d.frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

void GlesRenderer::WaitFrameInFlight() {
    Device& d = *m_Device;
    if (!d.hasContext || d.previousFence == nullptr) {
        return;
    }
    constexpr GLuint64 kWaitAtMostNs = 1'000'000'000;
    glClientWaitSync(d.previousFence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitAtMostNs);
    glDeleteSync(d.previousFence);
    d.previousFence = nullptr;
}

void GlesRenderer::PrepareShaders() {
    Device& d = *m_Device;
    if (!d.hasContext) {
        return;
    }
    d.EnsureShared();  // the shadow pass's program
    for (const Shader* shader : Shader::All()) {
        d.ProgramFor(*shader);  // a failed link is logged there and drawn as nothing, as at draw time
    }
    // The compiler's own tables (several megabytes on Mesa) are not needed until the next compile,
    // which builds them again.
    glReleaseShaderCompiler();
}

GlesRenderer::GpuObjects GlesRenderer::gpuObjects() const {
    const Device& d = *m_Device;
    GpuObjects objects;
    for (const auto& [key, linked] : d.linkedBySource) {
        objects.programs += linked.expired() ? 0 : 1;
    }
    objects.meshes = d.meshes.size();
    objects.textures = d.textures.size();
    for (const auto& [id, target] : d.targets) {
        for (const Device::Surface& surface : target.surfaces) {
            objects.surfaces += surface.fbo ? 1 : 0;
        }
    }
    return objects;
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
    glBindFramebuffer(GL_FRAMEBUFFER, target->surfaces[target->latest].fbo.get());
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
