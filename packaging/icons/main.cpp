// contour-icons: paints the desktop icons at build time from the game's own art. The first role, drawn
// offscreen in its wide pose, stands in an opening of its own shape, outlined in white, in a wall of the
// first wall kind's colour under the game's sky. One square canvas is painted and box-filtered down to
// every size asked for, so the sizes agree.
//   contour-icons OUTDIR SIZE...    writes OUTDIR/SIZExSIZE.png
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "content/actors/RoleModels.h"
#include "content/look/SceneLook.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ImageFile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"

namespace {

// 1536 is a whole multiple of every hicolor size from 16 to 512, so each is an exact box filter.
constexpr int kCanvas = 1536;
constexpr int kRender = 1024;
constexpr int kLayer = 21;

// Straight (not premultiplied) RGBA in 0..1.
struct Picture {
    int size = 0;
    std::vector<glm::vec4> px;
    glm::vec4& at(int x, int y) { return px[static_cast<size_t>(y) * size + x]; }
    const glm::vec4& at(int x, int y) const { return px[static_cast<size_t>(y) * size + x]; }
};

void MarkDrawn(engine::GameObject& obj) {
    if (obj.GetComponent<engine::MeshRenderer>() != nullptr) {
        obj.SetLayer(kLayer);
    }
    for (size_t i = 0; i < obj.childCount(); ++i) {
        MarkDrawn(*obj.GetChild(i));
    }
}

// The first role in the wide pose the player drags to, facing the camera, on a clear background.
std::optional<Picture> RenderRunner(std::string* error) {
    content::RoleModels::Register();
    engine::Scene scene;
    engine::GlesRenderer renderer(scene);
    const engine::Prefab* prefab = engine::Resources::Load("Actor/Role01");
    if (prefab == nullptr) {
        *error = "no template Actor/Role01";
        return std::nullopt;
    }
    engine::GameObject* role = engine::Instantiate(prefab, scene.CreateObject("Stage"));
    if (engine::GameObject* shadow = role->FindChild("RoleShadow")) {
        shadow->SetActive(false);  // the blob shadow would join the silhouette
    }
    MarkDrawn(*role);
    if (auto* animator = role->GetComponentInChildren<engine::Animator>()) {
        animator->Play("Blend Tree");
        animator->SetFloat("Blend", 0.75f);
        animator->SetFloat("Blend4", 1.0f);
    }
    engine::GameObject* sunObject = scene.CreateObject("Sun");
    sunObject->transform().SetLocalEulerAngles({35.0f, 160.0f, 0.0f});
    auto* sun = sunObject->AddComponent<engine::Light>();
    sun->intensity = 0.9f;
    sun->shadows = false;

    auto target = engine::RenderTexture::Create(kRender, kRender);
    engine::GameObject* eye = scene.CreateObject("Eye");
    eye->transform().localPosition = {0.0f, 0.9f, -6.0f};
    eye->transform().LookAt({0.0f, 0.9f, 0.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1.3f;
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = 12.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = glm::vec4(0.0f);
    camera->cullingMask = engine::LayerMask::Of(kLayer);
    camera->targetTexture = target;

    engine::Screen::SetDrawing(false);
    for (int frame = 0; frame < 3; ++frame) {  // the pose settles
        scene.Tick(1.0f / 60.0f);
    }
    renderer.Render();
    std::vector<uint8_t> rgba;
    if (!renderer.ReadPixels(*target, rgba)) {
        *error = "the runner's picture could not be read back";
        return std::nullopt;
    }
    Picture picture{kRender, std::vector<glm::vec4>(static_cast<size_t>(kRender) * kRender)};
    for (size_t i = 0; i < picture.px.size(); ++i) {
        picture.px[i] = glm::vec4(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]) / 255.0f;
    }
    scene.Clear();
    return picture;
}

// The drawn part's bounds: x0, y0, x1, y1 (exclusive); empty when nothing was drawn.
std::optional<glm::ivec4> Bounds(const Picture& p) {
    glm::ivec4 b(p.size, p.size, -1, -1);
    for (int y = 0; y < p.size; ++y) {
        for (int x = 0; x < p.size; ++x) {
            if (p.at(x, y).a > 0.5f) {
                b = glm::ivec4(std::min(b.x, x), std::min(b.y, y), std::max(b.z, x + 1),
                               std::max(b.w, y + 1));
            }
        }
    }
    if (b.z < 0) {
        return std::nullopt;
    }
    return b;
}

glm::vec4 Bilinear(const Picture& p, float x, float y) {
    const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(p.size - 1));
    const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(p.size - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, p.size - 1);
    const int y1 = std::min(y0 + 1, p.size - 1);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    // Premultiplied while filtering, so the clear background's colour does not bleed into the edge.
    auto pm = [&](int px, int py) {
        const glm::vec4 c = p.at(px, py);
        return glm::vec4(glm::vec3(c) * c.a, c.a);
    };
    const glm::vec4 c =
        glm::mix(glm::mix(pm(x0, y0), pm(x1, y0), tx), glm::mix(pm(x0, y1), pm(x1, y1), tx), ty);
    return c.a > 0.0f ? glm::vec4(glm::vec3(c) / c.a, c.a) : glm::vec4(0.0f);
}

// Distance in pixels from each pixel to the nearest pixel of the mask (0 inside it): two chamfer passes.
std::vector<float> DistanceTo(const std::vector<bool>& mask, int size) {
    constexpr float kFar = 1e9f;
    constexpr float kDiagonal = 1.41421356f;
    std::vector<float> d(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
        d[i] = mask[i] ? 0.0f : kFar;
    }
    // Each pass takes the nearest of the neighbours it has already visited, straight or diagonal.
    const auto relax = [&](int x, int y, int dy) {
        float& v = d[static_cast<size_t>(y) * size + x];
        const int ny = y + dy;
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            if (nx >= 0 && nx < size && ny >= 0 && ny < size) {
                v = std::min(v, d[static_cast<size_t>(ny) * size + nx] + (dx == 0 ? 1.0f : kDiagonal));
            }
        }
        const int bx = x + dy;  // the row's own neighbour already visited: left going down, right going up
        if (bx >= 0 && bx < size) {
            v = std::min(v, d[static_cast<size_t>(y) * size + bx] + 1.0f);
        }
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            relax(x, y, -1);
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        for (int x = size - 1; x >= 0; --x) {
            relax(x, y, 1);
        }
    }
    return d;
}

glm::vec4 Over(const glm::vec4& top, const glm::vec4& below) {
    const float a = top.a + below.a * (1.0f - top.a);
    if (a <= 0.0f) {
        return glm::vec4(0.0f);
    }
    const glm::vec3 c = (glm::vec3(top) * top.a + glm::vec3(below) * below.a * (1.0f - top.a)) / a;
    return glm::vec4(c, a);
}

Picture Paint(const Picture& runner, const glm::ivec4& bounds) {
    const content::SceneLook& look = content::SceneLook::Get();
    const glm::vec4 skyTop = look.skyMat->GetColor("_TopColor");
    const glm::vec4 skyBottom = look.skyMat->GetColor("_BottomColor");
    const glm::vec4 wall = content::SceneLook::DoorColor(0);
    const glm::vec4 seam = glm::vec4(glm::vec3(wall) * 0.82f, 1.0f);
    const glm::vec4 white(1.0f);
    const auto s = static_cast<float>(kCanvas);

    // The runner, scaled to stand 62% of the canvas tall with its feet near the bottom, centred.
    const float scale = 0.62f * s / static_cast<float>(bounds.w - bounds.y);
    const float left = 0.5f * s - 0.5f * scale * static_cast<float>(bounds.z - bounds.x);
    const float top = 0.9f * s - scale * static_cast<float>(bounds.w - bounds.y);
    Picture figure{kCanvas, std::vector<glm::vec4>(static_cast<size_t>(kCanvas) * kCanvas)};
    std::vector<bool> solid(figure.px.size());
    for (int y = 0; y < kCanvas; ++y) {
        for (int x = 0; x < kCanvas; ++x) {
            const float u = static_cast<float>(bounds.x) + (static_cast<float>(x) + 0.5f - left) / scale;
            const float v = static_cast<float>(bounds.y) + (static_cast<float>(y) + 0.5f - top) / scale;
            if (u < bounds.x - 1 || v < bounds.y - 1 || u > bounds.z + 1 || v > bounds.w + 1) {
                continue;
            }
            figure.at(x, y) = Bilinear(runner, u, v);
            solid[static_cast<size_t>(y) * kCanvas + x] = figure.at(x, y).a > 0.5f;
        }
    }
    const std::vector<float> away = DistanceTo(solid, kCanvas);
    const float gap = 0.03f * s;       // the opening leaves this much room around the runner
    const float outline = 0.028f * s;  // then the white outline
    const float margin = 0.035f * s;   // transparent border of the tile
    const float radius = 0.2f * s;     // the tile's rounded corners
    const float wallTop = 0.14f * s;
    const float brick = s / 12.0f;

    Picture out{kCanvas, std::vector<glm::vec4>(figure.px.size())};
    for (int y = 0; y < kCanvas; ++y) {
        for (int x = 0; x < kCanvas; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Rounded square: distance outside the inner rectangle, against the corner radius.
            const glm::vec2 inner = glm::clamp(p, glm::vec2(margin + radius), glm::vec2(s - margin - radius));
            if (glm::length(p - inner) > radius) {
                continue;
            }
            const float t = (p.y - margin) / (s - 2.0f * margin);
            glm::vec4 c = glm::mix(skyTop, skyBottom, std::clamp(t, 0.0f, 1.0f));
            const float d = away[static_cast<size_t>(y) * kCanvas + x];
            if (p.y >= wallTop && d > gap + outline) {
                // The wall is a grid of pieces: darker seams between staggered rows.
                const int row = static_cast<int>((p.y - wallTop) / brick);
                const float shift = (row % 2 == 0) ? 0.0f : brick;
                const float bx = std::fmod(p.x + shift, 2.0f * brick);
                const float by = std::fmod(p.y - wallTop, brick);
                const float seamWidth = 0.08f * brick;
                c = (bx < seamWidth || by < seamWidth) ? seam : wall;
            } else if (p.y >= wallTop - outline && d > gap) {
                c = white;
            }
            out.at(x, y) = Over(figure.at(x, y), c);
        }
    }
    return out;
}

// Box-filters the canvas down to size x size (a whole divisor), premultiplied, as 8-bit RGBA.
std::vector<uint8_t> Shrink(const Picture& p, int size) {
    const int k = p.size / size;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum(0.0f);
            for (int j = 0; j < k; ++j) {
                for (int i = 0; i < k; ++i) {
                    const glm::vec4 c = p.at(x * k + i, y * k + j);
                    sum += glm::vec4(glm::vec3(c) * c.a, c.a);
                }
            }
            sum /= static_cast<float>(k * k);
            const glm::vec4 c = sum.a > 0.0f ? glm::vec4(glm::vec3(sum) / sum.a, sum.a) : glm::vec4(0.0f);
            for (int n = 0; n < 4; ++n) {
                rgba[(static_cast<size_t>(y) * size + x) * 4 + n] =
                    static_cast<uint8_t>(std::lround(std::clamp(c[n], 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: contour-icons OUTDIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc{} || end != text.data() + text.size() || size <= 0 || kCanvas % size != 0) {
            std::fprintf(stderr, "contour-icons: %s is not a size that divides %d\n", argv[i], kCanvas);
            return 2;
        }
        sizes.push_back(size);
    }
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    std::string error;
    engine::ApplicationDef def;
    def.headless = true;
    def.windowWidth = 64;
    def.windowHeight = 64;
    auto app = engine::Application::Create(def, &error);
    if (!app || !app->HasGl()) {
        std::fprintf(stderr,
                     "contour-icons: no OpenGL ES context (SDL's offscreen driver and Mesa's EGL)%s%s\n",
                     error.empty() ? "" : ": ", error.c_str());
        return 1;
    }
    const std::optional<Picture> runner = RenderRunner(&error);
    if (!runner) {
        std::fprintf(stderr, "contour-icons: %s\n", error.c_str());
        return 1;
    }
    const std::optional<glm::ivec4> bounds = Bounds(*runner);
    if (!bounds) {
        std::fprintf(stderr, "contour-icons: the runner was not drawn\n");
        return 1;
    }
    const Picture canvas = Paint(*runner, *bounds);
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    for (const int size : sizes) {
        const std::string file =
            (outDir / (std::to_string(size) + "x" + std::to_string(size) + ".png")).string();
        if (!engine::ImageFile::WritePngRgba(file, size, size, Shrink(canvas, size), &error)) {
            std::fprintf(stderr, "contour-icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
