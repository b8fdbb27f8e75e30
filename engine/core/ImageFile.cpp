/*
 * Checks the size of an RGB picture, then hands it to stb_image_write and reports failure through
 * the result and an optional message.
 */
#include "engine/core/ImageFile.h"

// The only PNG encoder of the program.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool ImageFile::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                         std::string* error) {
    // The signs are tested first because a negative size cast to size_t would become huge. A 2 by
    // 2 picture needs 12 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        if (error) {
            *error = "no picture to write";
        }
        return false;
    }
    // The last argument is the row stride: rows are packed without padding.
    if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
        if (error) {
            *error = "cannot write " + path;
        }
        return false;
    }
    return true;
}

}  // namespace engine
