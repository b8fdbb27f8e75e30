// Texture: an RGBA8 image made in code or from pixels. The GL renderer creates the GL texture on first
// use and re-uploads it when the version changes (after Apply). A RenderTexture is a Texture whose
// pixels live on the GPU. A texture nobody reads back can give up its CPU copy once uploaded
// (keepPixels = false): baked atlases and pictures then live only in the GPU's memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    // width x height filled with one colour; sizes below 1 become 1.
    Texture(int width, int height, const glm::vec4& fill = glm::vec4(1.0f));
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // From width*height*4 bytes, top row first. Null (with the reason) when the sizes disagree.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string* error = nullptr);
    // A 1x1 texture of a colour (white is what untextured materials sample).
    static std::shared_ptr<Texture> Solid(const glm::vec4& colour);

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    // Empty once the CPU copy has been given up (see keepPixels).
    const std::vector<uint8_t>& pixels() const { return m_Pixels; }
    bool hasPixels() const { return !m_Pixels.empty(); }
    // Edits of the CPU copy; Apply() publishes them to the GPU on the next draw. Without a CPU copy
    // SetPixel is ignored and GetPixel reads transparent black; SetPixels of a whole image restores it.
    void SetPixel(int x, int y, const glm::vec4& colour);  // out of range: ignored
    glm::vec4 GetPixel(int x, int y) const;                // out of range: clamped
    bool SetPixels(const std::vector<uint8_t>& rgba);      // false when the size is wrong
    void Apply() { ++m_Version; }
    // Hands the CPU copy to an uploader that will not keep it (the texture is left without one).
    std::vector<uint8_t> TakePixels();

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    // False: the GL renderer drops the CPU copy after uploading it. Only for textures that are never
    // read back and are rebuilt, if ever, through SetPixels.
    bool keepPixels = true;

    virtual bool isRenderTexture() const { return false; }
    uint64_t id() const { return m_Id; }
    uint64_t version() const { return m_Version; }

protected:
    struct GpuOnly {};
    Texture(GpuOnly, int width, int height);

private:
    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_Pixels;
    uint64_t m_Id;
    uint64_t m_Version = 1;
};

}  // namespace engine
