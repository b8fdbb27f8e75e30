/*
 * Checks that a pixel buffer is large enough for its stated size, then has stb_image_write encode
 * it as a PNG. Both public writers share one helper and differ only in channel count, 3 or 4.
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

namespace {

bool WriteChannels(const std::string& path, int width, int height, int channels,
                   const std::vector<uint8_t>& bytes, std::string* error) {
    // The sign tests come first because a negative size cast to size_t would become huge. A 2x2
    // RGB picture needs 12 bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 ||
        bytes.size() <
            static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels)) {
        if (error) {
            *error = "no picture to write";
        }
        return false;
    }
    // The stride of width * channels means rows are packed without padding. stb returns 0 on
    // failure.
    if (stbi_write_png(path.c_str(), width, height, channels, bytes.data(), width * channels) == 0) {
        if (error) {
            *error = "cannot write " + path;
        }
        return false;
    }
    return true;
}

}  // namespace

bool ImageFile::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                         std::string* error) {
    return WriteChannels(path, width, height, 3, rgb, error);
}

bool ImageFile::WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                             std::string* error) {
    return WriteChannels(path, width, height, 4, rgba, error);
}

}  // namespace engine
