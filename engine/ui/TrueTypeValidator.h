// TrueTypeValidator: checks a font file's structure before the rasteriser reads it. The rasteriser
// trusts every offset in the file, so a truncated or damaged file would make it read past the buffer;
// this makes such a file an error instead.
#pragma once

#include <span>
#include <string>

namespace engine {

class TrueTypeValidator {
public:
    // True when the bytes are a TrueType or OpenType font (or a collection's first font) whose table
    // directory, tables and checksums are sound and which holds every table the rasteriser needs.
    // Otherwise false with the reason.
    static bool Check(std::span<const unsigned char> bytes, std::string* why = nullptr);
};

}  // namespace engine
