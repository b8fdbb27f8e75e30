/*
 * Walks a font's bytes from the header through the table directory to the tables and the glyph
 * index, and stops at the first inconsistency with a reason in text. The order of the checks
 * carries the bounds: the raw big-endian readers and the checksum test no ranges themselves, so
 * each range is proven before anything is read from it. The directory pass records where the known
 * tables lie, and the later steps compare those tables with each other. The input is only read,
 * and no state is kept between calls.
 */
#include "engine/ui/TrueTypeValidator.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

namespace engine {
namespace {

// The array of five is four characters plus the terminator, so a tag of another length does not
// compile. The first character lands in the top byte, matching TrueTypeU32: "head" becomes
// 0x68656164.
constexpr uint32_t TrueTypeTag(const char (&t)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(t[3]));
}

// Big-endian reads; the caller has checked the range.
uint32_t TrueTypeU32(std::span<const unsigned char> b, size_t at) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | static_cast<uint32_t>(b[at + 3]);
}
uint16_t TrueTypeU16(std::span<const unsigned char> b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

struct TrueTypeTable {
    size_t offset = 0;
    size_t length = 0;
};

std::string TagText(uint32_t tag) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
        // A damaged tag can hold any bytes, so unprintable ones become '?' to keep the message
        // readable.
        s[static_cast<size_t>(i)] = c >= 32 && c < 127 ? c : '?';
    }
    return s;
}

// The table's checksum: the sum of its big-endian words, the last one zero-padded. The head table's
// checkSumAdjustment (bytes 8..11) counts as zero.
uint32_t TableChecksum(std::span<const unsigned char> b, const TrueTypeTable& t, bool isHead) {
    uint32_t sum = 0;
    for (size_t i = 0; i < t.length; i += 4) {
        if (isHead && i == 8) {
            continue;
        }
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) {
            word <<= 8;
            // Bytes past the end count as zero: in a 6-byte table the second word is bytes 4 and 5
            // followed by two zeros.
            if (i + k < t.length) {
                word |= b[t.offset + i + k];
            }
        }
        // Unsigned overflow wraps modulo 2^32, which is how the format defines the sum.
        sum += word;
    }
    return sum;
}

}  // namespace

bool TrueTypeValidator::Check(std::span<const unsigned char> b, std::string* why) {
    // Returns false so that a check can report and leave in one statement; a null why just drops
    // the text.
    auto fail = [&](std::string reason) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return false;
    };
    if (b.size() < 12) {
        return fail(fmt::format("{} bytes are too few for a font", b.size()));
    }
    size_t directory = 0;
    const uint32_t version = TrueTypeU32(b, 0);
    if (version == TrueTypeTag("ttcf")) {
        if (b.size() < 16 || TrueTypeU32(b, 8) == 0) {
            return fail("a font collection without fonts");
        }
        // Of a collection only the first font is checked; its offset is the first entry after the
        // font count.
        directory = TrueTypeU32(b, 12);
    } else if (version != 0x00010000 && version != TrueTypeTag("true") && version != TrueTypeTag("OTTO")) {
        return fail("not a TrueType font");
    }
    // Comparing before subtracting keeps the unsigned difference from wrapping.
    if (directory > b.size() || b.size() - directory < 12) {
        return fail("the table directory lies past the end of the file");
    }
    const size_t count = TrueTypeU16(b, directory + 4);
    // Records are 16 bytes after a 12-byte header, so three tables at directory 0 need 60 bytes.
    if (count == 0 || (b.size() - directory - 12) / 16 < count) {
        return fail(fmt::format("the table directory of {} tables is cut short", count));
    }

    std::optional<TrueTypeTable> head, hhea, hmtx, maxp, cmap, loca, glyf, cff;
    for (size_t i = 0; i < count; ++i) {
        const size_t record = directory + 12 + i * 16;
        const uint32_t tag = TrueTypeU32(b, record);
        const TrueTypeTable table{TrueTypeU32(b, record + 8), TrueTypeU32(b, record + 12)};
        // Offsets count from the start of the file, also inside a collection. This must precede
        // the checksum, which reads the whole table unchecked.
        if (table.offset > b.size() || b.size() - table.offset < table.length) {
            return fail(fmt::format("table '{}' runs past the end of the file (truncated: {} bytes)",
                                    TagText(tag), b.size()));
        }
        // Covers tables of every tag, including those not picked out below.
        if (TableChecksum(b, table, tag == TrueTypeTag("head")) != TrueTypeU32(b, record + 4)) {
            return fail(fmt::format("table '{}' fails its checksum (damaged)", TagText(tag)));
        }
        if (tag == TrueTypeTag("head")) {
            head = table;
        } else if (tag == TrueTypeTag("hhea")) {
            hhea = table;
        } else if (tag == TrueTypeTag("hmtx")) {
            hmtx = table;
        } else if (tag == TrueTypeTag("maxp")) {
            maxp = table;
        } else if (tag == TrueTypeTag("cmap")) {
            cmap = table;
        } else if (tag == TrueTypeTag("loca")) {
            loca = table;
        } else if (tag == TrueTypeTag("glyf")) {
            glyf = table;
        } else if (tag == TrueTypeTag("CFF ")) {
            cff = table;
        }
    }
    // The fields the rasteriser reads at fixed places.
    const std::pair<const std::optional<TrueTypeTable>*, std::pair<const char*, size_t>> needed[] = {
        {&head, {"head", 54}},
        {&hhea, {"hhea", 36}},
        {&maxp, {"maxp", 6}},
        {&cmap, {"cmap", 4}},
        {&hmtx, {"hmtx", 0}}};
    // These minimum lengths keep the fixed reads below in range, such as the one at hhea + 34.
    // hmtx has a minimum of 0 because its size depends on the count in hhea.
    for (const auto& [table, what] : needed) {
        if (!*table) {
            return fail(fmt::format("no '{}' table", what.first));
        }
        if ((*table)->length < what.second) {
            return fail(fmt::format("table '{}' is {} bytes, too short", what.first, (*table)->length));
        }
    }
    const size_t glyphs = TrueTypeU16(b, maxp->offset + 4);
    const size_t longMetrics = TrueTypeU16(b, hhea->offset + 34);
    // A long metric takes 4 bytes, so 3 of them need at least 12. Dividing rounds a partial record
    // down.
    if (longMetrics == 0 || hmtx->length / 4 < longMetrics) {
        return fail("table 'hmtx' holds fewer metrics than 'hhea' declares");
    }
    if (cff) {
        return true;  // outlines in CFF: no glyph index to check
    }
    if (!loca || !glyf) {
        return fail("no glyph outlines ('loca' and 'glyf', or 'CFF ')");
    }
    // Every glyph's outline must lie inside glyf.
    const bool longOffsets = TrueTypeU16(b, head->offset + 50) != 0;
    const size_t entry = longOffsets ? 4 : 2;
    // One entry more than there are glyphs, since a glyph ends where the next begins: 100 glyphs
    // with 2-byte entries need 202 bytes.
    if (loca->length / entry < glyphs + 1) {
        return fail(fmt::format("table 'loca' holds fewer than the {} glyphs 'maxp' declares", glyphs));
    }
    for (size_t g = 0; g <= glyphs; ++g) {
        const size_t at = loca->offset + g * entry;
        // Short entries store half the offset, so 300 stands for byte 600.
        const size_t offset = longOffsets ? TrueTypeU32(b, at) : size_t{TrueTypeU16(b, at)} * 2;
        // An offset equal to the length is allowed, as the closing entry normally points just past
        // the last outline.
        if (offset > glyf->length) {
            return fail(fmt::format("glyph {} lies outside table 'glyf'", g));
        }
    }
    return true;
}

}  // namespace engine
