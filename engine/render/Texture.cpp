// CPU side of textures: RGBA8 pixels, top row first.
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

namespace engine {

namespace {

// Ids start at 1 and grow by one. The atomic gives textures created on different threads distinct
// ids; relaxed order is enough because no other data is published through the counter.
uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

uint8_t ToByte(float v) {
    // Adding 0.5 makes the truncating cast round to nearest: 0.5 becomes 128, and 1.0 gives 255.5,
    // cut to 255. Without the clamp, larger values would not fit the byte.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Texture::Texture(int width, int height, const glm::vec4& fill)
    : m_Width(std::max(width, 1)), m_Height(std::max(height, 1)), m_Id(NextTextureId()) {
    m_Pixels.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < m_Pixels.size(); ++i) {
        m_Pixels[i] = px[i % 4];
    }
}

// Leaves m_Pixels empty, so hasPixels() is false and SetPixel does nothing.
Texture::Texture(GpuOnly, int width, int height)
    : m_Width(std::max(width, 1)), m_Height(std::max(height, 1)), m_Id(NextTextureId()) {}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string* error) {
    // The sign is tested first, since a negative size cast to size_t would turn huge.
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error != nullptr) {
            *error =
                fmt::format("texture: {} bytes do not make a {}x{} RGBA image", rgba.size(), width, height);
        }
        return nullptr;
    }
    // Starting at 1x1 avoids filling a full-size buffer that the move below would only replace.
    auto texture = std::make_shared<Texture>(1, 1);
    texture->m_Width = width;
    texture->m_Height = height;
    texture->m_Pixels = std::move(rgba);
    return texture;
}

std::shared_ptr<Texture> Texture::Solid(const glm::vec4& colour) {
    return std::make_shared<Texture>(1, 1, colour);
}

void Texture::SetPixel(int x, int y, const glm::vec4& colour) {
    // The empty test is separate because width and height outlive the pixels after TakePixels.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || m_Pixels.empty()) {
        return;
    }
    uint8_t* p =
        &m_Pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(colour.r);
    p[1] = ToByte(colour.g);
    p[2] = ToByte(colour.b);
    p[3] = ToByte(colour.a);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    if (m_Pixels.empty()) {
        return glm::vec4(0.0f);
    }
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    const uint8_t* p =
        &m_Pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::vector<uint8_t> Texture::TakePixels() {
    std::vector<uint8_t> out;
    // The swap leaves m_Pixels empty, which hasPixels() reads as having no CPU copy; the kept size
    // lets SetPixels check a later refill.
    out.swap(m_Pixels);
    return out;
}

bool Texture::SetPixels(const std::vector<uint8_t>& rgba) {
    if (isRenderTexture() ||
        rgba.size() != static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4) {
        return false;
    }
    // The version stays as it was, so the caller still has to call Apply().
    m_Pixels = rgba;
    return true;
}

}  // namespace engine
