// GLSL ES 3.00 bodies of the built-in shaders. The renderer prepends the shared part: the vertex inputs
// a_Position/a_Normal/a_Color/a_Uv, the varyings v_WorldPos/v_Normal/v_Color/v_Uv/v_ShadowPos, the frame
// uniforms and the helpers StandardVertex(), Lit(albedo), Shadow(), Fog(colour) (see GlesRenderer.cpp).
#include "engine/render/BuiltinShaders.h"

namespace engine {

namespace {

using T = ShaderPropertyType;

ShaderProperty Prop(const char* name, T type, glm::vec4 value) {
    return ShaderProperty{name, type, value, -1};
}
ShaderProperty Float(const char* name, float value) {
    return Prop(name, T::Float, glm::vec4(value, 0, 0, 0));
}
ShaderProperty Colour(const char* name, glm::vec4 value) {
    return Prop(name, T::Color, value);
}
ShaderProperty Vector(const char* name, glm::vec4 value) {
    return Prop(name, T::Vector, value);
}
ShaderProperty Tex(const char* name) {
    return Prop(name, T::Texture, glm::vec4(1.0f));
}

const char* kStandardVertex = R"(
void main() { StandardVertex(); }
)";

// The sprint tint: "_ChangeColor" 1 keeps the colours, 0 multiplies them fully by "_SprintColor".
const char* kSprintTint = R"(
uniform float _ChangeColor;
uniform vec4 _SprintColor;
vec3 SprintTint(vec3 c) { return mix(c * _SprintColor.rgb, c, clamp(_ChangeColor, 0.0, 1.0)); }
)";

// Texture x vertex colour x "_Color", fogged where the shader's fog is on. The unlit textured shaders
// differ only in render state, so they share one linked program.
const char* kUnlitTexture = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 c = v_Color * texture(_MainTex, v_Uv) * _Color;
    o_Color = vec4(Fog(c.rgb), c.a);
}
)";

std::string Join(const char* a, const char* b) {
    return std::string(a) + b;
}

std::string Join(const std::string& a, const char* b) {
    return a + b;
}

// Screen-door transparency: a fragment is drawn where `keep` (0 to 1) passes its place in a 4 x 4
// Bayer matrix, so a surface stays opaque, batched and sorted with the rest while it fades.
const char* kDither = R"(
void Dither(float keep) {
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    int bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    if (keep * 16.0 <= float(bayer[p.y * 4 + p.x]) + 0.5) discard;
}
)";

// The sight fade (engine/render/FadeModel is its CPU twin: keep them in step). "_SightPos" is the
// runner's feet (w = 1 when set), "_SightBox" x and y the width and height of its pose. Seen from the
// camera, the runner's box is wrapped in an ellipse (half axes sqrt(2) x half the box, plus
// "_SightMargin"); what lies inside the cone from the camera to that ellipse and more than
// "_SightDepth".y nearer the camera than the box's centre is gone. It comes back over "_SightSoft" (a
// fraction of the ellipse) outside the cone and from "_SightDepth".y to "_SightDepth".x before the
// centre, so a wall the runner stands in keeps its rim. (Made on first use: the registry may be built
// before this file's statics.)
const std::string& SightFade() {
    static const std::string source = std::string(kDither) + R"(
uniform vec4 _SightPos;
uniform vec4 _SightBox;
uniform float _SightMargin;
uniform float _SightSoft;
uniform vec4 _SightDepth;
float SightKeep() {
    if (_SightPos.w < 0.5) return 1.0;
    vec3 centre = _SightPos.xyz + vec3(0.0, 0.5 * _SightBox.y, 0.0);
    vec3 axis = centre - u_CameraPos;
    float d = length(axis);
    if (d < 0.001) return 1.0;
    axis /= d;
    vec3 v = v_WorldPos - u_CameraPos;
    float along = dot(v, axis);
    if (along <= 0.001) return 1.0;
    float depth = smoothstep(d - _SightDepth.y, d - _SightDepth.x, along);
    vec3 right = cross(axis, vec3(0.0, 1.0, 0.0));
    float rightLength = length(right);
    right = rightLength > 0.0001 ? right / rightLength : vec3(1.0, 0.0, 0.0);
    vec3 up = cross(right, axis);
    vec3 across = (v - along * axis) * (d / along);
    float a = max(0.70710678 * abs(_SightBox.x) + _SightMargin, 0.001);
    float b = max(0.70710678 * abs(_SightBox.y) + _SightMargin, 0.001);
    vec2 q = vec2(dot(across, right) / a, dot(across, up) / b);
    float side = smoothstep(1.0, 1.0 + max(_SightSoft, 0.001), length(q));
    return max(side, depth);
}
)";
    return source;
}

std::vector<ShaderProperty> SightProperties(std::vector<ShaderProperty> properties) {
    properties.push_back(Vector("_SightPos", glm::vec4(0.0f)));
    properties.push_back(Vector("_SightBox", {1.0f, 2.0f, 0.0f, 0.0f}));
    properties.push_back(Float("_SightMargin", 0.15f));
    properties.push_back(Float("_SightSoft", 0.5f));
    properties.push_back(Vector("_SightDepth", {0.2f, 0.5f, 0.0f, 0.0f}));
    return properties;
}

}  // namespace

std::vector<ShaderDef> BuiltinShaderDefs() {
    std::vector<ShaderDef> defs;

    // Snow settles on faces whose normal points up past a threshold set by _SnowLevel (0: none,
    // 1: every face); _SnowDepth widens the blend. "_Color" lifts the base colour. Unlit: a fixed
    // per-face shade keeps the flat shapes readable; shadows and fog still apply.
    defs.push_back(ShaderDef{
        .name = "Unlit/SnowShader",
        .vertexSource = kStandardVertex,
        .fragmentSource = Join(kSprintTint, R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _SnowLevel;
uniform float _SnowDepth;
uniform vec4 _SnowColor;
void main() {
    vec3 n = normalize(v_Normal);
    vec4 base = v_Color * texture(_MainTex, v_Uv);
    vec3 c = base.rgb + _Color.rgb;
    float threshold = mix(1.0, -1.0, clamp(_SnowLevel, 0.0, 1.0));
    float snow = smoothstep(threshold, threshold + max(_SnowDepth, 0.001), n.y);
    c = mix(c, _SnowColor.rgb, snow);
    c *= 0.82 + 0.18 * n.y - 0.06 * abs(n.x);
    c = SprintTint(c) * Shadow();
    o_Color = vec4(Fog(c), base.a);
}
)"),
        .properties = {Colour("_Color", {0, 0, 0, 1}), Tex("_MainTex"), Float("_SnowLevel", 0.5f),
                       Float("_SnowDepth", 0.1f), Colour("_SnowColor", {0.92f, 0.99f, 1.0f, 1.0f}),
                       Float("_ChangeColor", 1.0f), Colour("_SprintColor", {1.0f, 0.62f, 0.45f, 1.0f})},
    });

    // Lambert plus ambient of vertex colour x texture; "_Color" adds to the lit colour (the theme sets a
    // dark grey lift), then the sprint tint.
    defs.push_back(ShaderDef{
        .name = "Mobile/CustomDiffuse",
        .vertexSource = kStandardVertex,
        .fragmentSource = Join(kSprintTint, R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 base = v_Color * texture(_MainTex, v_Uv);
    vec3 c = SprintTint(Lit(base.rgb) + _Color.rgb);
    o_Color = vec4(Fog(c), base.a);
}
)"),
        .properties = {Colour("_Color", {0, 0, 0, 1}), Tex("_MainTex"), Float("_ChangeColor", 1.0f),
                       Colour("_SprintColor", {1.0f, 0.62f, 0.45f, 1.0f})},
    });

    // The built-in diffuse shaders: main colour x texture x vertex colour, lambert plus ambient.
    const char* diffuse = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 base = v_Color * texture(_MainTex, v_Uv) * _Color;
    o_Color = vec4(Fog(Lit(base.rgb)), base.a);
}
)";
    for (const char* name : {"Legacy Shaders/Diffuse", "Mobile/Diffuse"}) {
        defs.push_back(ShaderDef{
            .name = name,
            .vertexSource = kStandardVertex,
            .fragmentSource = diffuse,
            .properties = {Colour("_Color", glm::vec4(1.0f)), Tex("_MainTex")},
        });
    }

    // Vertical gradient by view direction: _BottomColor at _GradientStart (direction y) up to _TopColor
    // at _GradientEnd. Drawn by cameras as a full-screen triangle, or on a dome mesh.
    defs.push_back(ShaderDef{
        .name = "Custom/Sky",
        .vertexSource = R"(
out vec3 v_SkyDir;
void main() {
    if (u_Fullscreen == 1) {
        gl_Position = vec4(a_Position.xy, 1.0, 1.0);
        vec4 far = u_InvViewProj * vec4(a_Position.xy, 1.0, 1.0);
        vec4 near = u_InvViewProj * vec4(a_Position.xy, -1.0, 1.0);
        v_SkyDir = far.xyz / far.w - near.xyz / near.w;
    } else {
        StandardVertex();
        v_SkyDir = v_WorldPos - u_CameraPos;
    }
}
)",
        .fragmentSource = R"(
in vec3 v_SkyDir;
uniform vec4 _TopColor;
uniform vec4 _BottomColor;
uniform float _GradientStart;
uniform float _GradientEnd;
void main() {
    vec3 d = normalize(v_SkyDir);
    float t = clamp((d.y - _GradientStart) / max(_GradientEnd - _GradientStart, 0.0001), 0.0, 1.0);
    o_Color = vec4(mix(_BottomColor.rgb, _TopColor.rgb, t), 1.0);
}
)",
        .properties = {Colour("_TopColor", {0.45f, 0.7f, 0.95f, 1.0f}),
                       Colour("_BottomColor", {0.98f, 0.86f, 0.76f, 1.0f}), Float("_GradientStart", -0.1f),
                       Float("_GradientEnd", 0.5f)},
        .blend = BlendMode::Opaque,
        .cull = CullMode::Off,
        .zWrite = false,
        .zTest = false,
        .renderQueue = RenderQueue::Background,
        .castsShadows = false,
        .fog = false,
    });

    // Wall pieces near "_PlayerPos" (w = 1 when set) fade out, and so does what lies between the camera
    // and the runner (SightFade), by a screen-door dither so the wall stays opaque, batched and sorted
    // with the rest.
    defs.push_back(ShaderDef{
        .name = "Custom/HoleWall",
        .vertexSource = kStandardVertex,
        .fragmentSource = Join(SightFade(), R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _PlayerPos;
uniform float _FadeNear;
uniform float _FadeFar;
void main() {
    vec4 base = v_Color * texture(_MainTex, v_Uv) * _Color;
    if (_PlayerPos.w > 0.5 || _SightPos.w >= 0.5) {
        float keep = SightKeep();
        if (_PlayerPos.w > 0.5) {
            keep = min(keep, smoothstep(_FadeNear, max(_FadeFar, _FadeNear + 0.001),
                                        distance(v_WorldPos, _PlayerPos.xyz)));
        }
        Dither(keep);
    }
    o_Color = vec4(Fog(Lit(base.rgb)), base.a);
}
)"),
        .properties = SightProperties({Colour("_Color", glm::vec4(1.0f)), Tex("_MainTex"),
                                       Vector("_PlayerPos", glm::vec4(0.0f)), Float("_FadeNear", 1.0f),
                                       Float("_FadeFar", 3.0f)}),
    });

    // A breakable wall: lit like "Mobile/Diffuse", and what lies between the camera and the runner is
    // dithered away (SightFade), so a wall the runner has just gone through never hides it.
    defs.push_back(ShaderDef{
        .name = "Custom/DoorWall",
        .vertexSource = kStandardVertex,
        .fragmentSource = Join(SightFade(), R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 base = v_Color * texture(_MainTex, v_Uv) * _Color;
    if (_SightPos.w >= 0.5) Dither(SightKeep());
    o_Color = vec4(Fog(Lit(base.rgb)), base.a);
}
)"),
        .properties = SightProperties({Colour("_Color", glm::vec4(1.0f)), Tex("_MainTex")}),
    });

    // The white outline round every wall's opening: unlit like "Unlit/Color", with the walls' sight fade.
    defs.push_back(ShaderDef{
        .name = "Custom/WallOutline",
        .vertexSource = kStandardVertex,
        .fragmentSource = Join(SightFade(), R"(
uniform vec4 _Color;
void main() {
    vec4 c = v_Color * _Color;
    if (_SightPos.w >= 0.5) Dither(SightKeep());
    o_Color = vec4(Fog(c.rgb), c.a);
}
)"),
        .properties = SightProperties({Colour("_Color", glm::vec4(1.0f))}),
    });

    // A light shaft: a soft beam from the light marker "_WorldLightPos" (xyz; w = its distance to the
    // shaft object) down to the shaft object's origin, where it lands. The mesh is a few ribbons in beam
    // space: uv.x across (0..1), uv.y along (0 at the top, 1 where it lands), normal.x the ribbon's
    // offset from the axis and normal.y its half-width (both in radii), vertex alpha its strength; the
    // vertex stage aims them along the light and turns each to face the camera, so the beam follows the
    // light and never shows an edge. The drawn part is the last "_ShaftLength" of the way (at most w),
    // from "_RadiusTop" wide at the top to "_RadiusBottom" on the ground. Additive, unlit, fogged.
    defs.push_back(ShaderDef{
        .name = "Custom/VolumeShadow",
        .vertexSource = R"(
uniform vec4 _WorldLightPos;
uniform float _ShaftLength;
uniform float _RadiusTop;
uniform float _RadiusBottom;
void main() {
    vec3 ground = (u_Model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 fromLight = ground - _WorldLightPos.xyz;
    float reach = length(fromLight);
    vec3 axis = reach > 0.0001 ? fromLight / reach : vec3(0.0, -1.0, 0.0);
    float dist = _WorldLightPos.w > 0.0 ? _WorldLightPos.w : reach;
    float len = min(max(_ShaftLength, 0.0), dist);
    float t = a_Uv.y;
    float s = a_Uv.x * 2.0 - 1.0;
    vec3 centre = ground - axis * (len * (1.0 - t));
    vec3 side = cross(axis, u_CameraPos - centre);
    if (dot(side, side) < 1e-8) side = cross(axis, abs(axis.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0));
    side = normalize(side);
    float radius = mix(_RadiusTop, _RadiusBottom, t);
    vec3 world = centre + side * ((a_Normal.x + s * a_Normal.y) * radius);
    v_WorldPos = world;
    v_Normal = -axis;
    v_Color = a_Color;
    v_Uv = vec2(s, t);
    v_ShadowPos = vec4(0.0);
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
)",
        .fragmentSource = R"(
uniform vec4 _Color;
void main() {
    float across = 1.0 - v_Uv.x * v_Uv.x;
    across *= across;
    float along = smoothstep(0.0, 0.5, v_Uv.y) * (1.0 - smoothstep(0.88, 1.0, v_Uv.y));
    float k = _Color.a * v_Color.a * across * along * FogFactor();
    o_Color = vec4(_Color.rgb * v_Color.rgb * k, 1.0);
}
)",
        .properties = {Colour("_Color", {1.0f, 0.93f, 0.75f, 0.35f}), Vector("_WorldLightPos", {0, 40, 0, 0}),
                       Float("_ShaftLength", 16.0f), Float("_RadiusTop", 0.6f), Float("_RadiusBottom", 1.6f)},
        .blend = BlendMode::Additive,
        .cull = CullMode::Off,
        .zWrite = false,
        .renderQueue = RenderQueue::Transparent,
        .castsShadows = false,
        .batches = false,
    });

    // A UI image with a bright diagonal band sweeping across it while "_TurnOn" is 1: "_uvaddspeed" runs
    // from 0.4 (the band before the left edge) to 1.4 (past the right edge). Where on the image a pixel
    // lies comes from "_UIRect" (the image's rectangle in root units, which the UI sets on a widget's
    // own material), so a sprite from any part of an atlas sweeps the same. Drawn as the UI is.
    defs.push_back(ShaderDef{
        .name = "Custom/Shine",
        .vertexSource = R"(
uniform vec4 _UIRect;
out vec2 v_Image;
void main() {
    StandardVertex();
    v_Image = (a_Position.xy - _UIRect.xy) / max(_UIRect.zw - _UIRect.xy, vec2(0.0001));
}
)",
        .fragmentSource = R"(
in vec2 v_Image;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _TurnOn;
uniform float _uvaddspeed;
uniform vec4 _ShineColor;
uniform float _ShineWidth;
uniform float _ShineSlope;
void main() {
    vec4 base = v_Color * texture(_MainTex, v_Uv) * _Color;
    vec3 c = base.rgb;
    if (_TurnOn > 0.5) {
        float x = v_Image.x + v_Image.y * _ShineSlope;
        float centre = (_uvaddspeed - 0.4) * (1.0 + _ShineSlope + 2.0 * _ShineWidth) - _ShineWidth;
        float k = 1.0 - smoothstep(0.0, max(_ShineWidth, 0.001), abs(x - centre));
        c = mix(c, _ShineColor.rgb, k * _ShineColor.a);
    }
    o_Color = vec4(c, base.a);
}
)",
        .properties = {Colour("_Color", glm::vec4(1.0f)), Tex("_MainTex"), Float("_TurnOn", 0.0f),
                       Float("_uvaddspeed", 0.4f), Colour("_ShineColor", {1, 1, 1, 0.8f}),
                       Float("_ShineWidth", 0.15f), Float("_ShineSlope", 0.5f),
                       Vector("_UIRect", {0, 0, 1, 1})},
        .blend = BlendMode::Alpha,
        .cull = CullMode::Off,
        .zWrite = false,
        .zTest = false,
        .renderQueue = RenderQueue::Overlay,
        .castsShadows = false,
        .fog = false,
    });

    defs.push_back(ShaderDef{
        .name = "Unlit/Color",
        .vertexSource = kStandardVertex,
        .fragmentSource = R"(
uniform vec4 _Color;
void main() {
    vec4 c = v_Color * _Color;
    o_Color = vec4(Fog(c.rgb), c.a);
}
)",
        .properties = {Colour("_Color", glm::vec4(1.0f))},
    });

    defs.push_back(ShaderDef{
        .name = "Unlit/Texture",
        .vertexSource = kStandardVertex,
        .fragmentSource = kUnlitTexture,
        .properties = {Colour("_Color", glm::vec4(1.0f)), Tex("_MainTex")},
    });

    defs.push_back(ShaderDef{
        .name = "Unlit/Transparent",
        .vertexSource = kStandardVertex,
        .fragmentSource = kUnlitTexture,
        .properties = {Colour("_Color", glm::vec4(1.0f)), Tex("_MainTex")},
        .blend = BlendMode::Alpha,
        .cull = CullMode::Off,
        .zWrite = false,
        .renderQueue = RenderQueue::Transparent,
        .castsShadows = false,
    });

    // The UI: texture x vertex colour, alpha blended, drawn in submission order over everything (no
    // depth test or write, no fog, no lighting).
    defs.push_back(ShaderDef{
        .name = "Unlit/UI",
        .vertexSource = kStandardVertex,
        .fragmentSource = kUnlitTexture,
        .properties = {Colour("_Color", glm::vec4(1.0f)), Tex("_MainTex")},
        .blend = BlendMode::Alpha,
        .cull = CullMode::Off,
        .zWrite = false,
        .zTest = false,
        .renderQueue = RenderQueue::Overlay,
        .castsShadows = false,
        .fog = false,
    });

    return defs;
}

}  // namespace engine
