// ImageFile: writes pictures the game makes (screenshots, maps, icons) as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ImageFile {
public:
    // rgb holds width*height*3 bytes, top row first. False (with the reason) when the file cannot be
    // written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                         std::string* error = nullptr);
    // The same with an alpha channel: rgba holds width*height*4 bytes, top row first.
    static bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                             std::string* error = nullptr);
};

}  // namespace engine
