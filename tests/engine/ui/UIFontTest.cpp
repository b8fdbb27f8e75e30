// Fonts read through the "fonts/" asset mount: a sound font bakes and keeps only its atlas metrics and
// kerning (the same kerning the font file gives), and a missing or damaged font gives the fallback with
// one error naming the asset and its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/UIFont.h"
#include "tests/support/TestFonts.h"
#include "tests/support/TestPaths.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace {

using engine::UIFont;

// A file that cannot be opened gives an empty vector, because an iterator over a failed stream
// already equals the end iterator. Callers therefore check the size.
std::vector<unsigned char> FontFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before the next line runs. An empty vector still creates a file of zero length.
void WriteFontFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fonts folder of its own: a copy of the installed regular font and damaged variants of it.
struct FontFolder {
    test::TempDir dir;
    std::vector<unsigned char> regular = FontFileBytes(test::FontsDir() / "DejaVuSans.ttf");

    FontFolder() {
        WriteFontFile(dir.path() / "Copy.ttf", regular);
        WriteFontFile(dir.path() / "Half.ttf", {regular.begin(), regular.begin() + regular.size() / 2});
        // A TrueType file begins with 12 bytes and then 16 for each table, so 100 bytes hold five
        // whole table records and half of a sixth.
        WriteFontFile(dir.path() / "Head.ttf", {regular.begin(), regular.begin() + 100});
        WriteFontFile(dir.path() / "Empty.ttf", {});
        const std::string text = "Not a font at all, just some words.\n";
        WriteFontFile(dir.path() / "Text.ttf", {text.begin(), text.end()});
        std::vector<unsigned char> flipped = regular;
        // XOR with a nonzero value changes the byte whatever it was. The length stays the same and
        // the middle lies far beyond the directory, so the refusal has to come from the checksum.
        flipped[flipped.size() / 2] ^= 0x5A;
        WriteFontFile(dir.path() / "Flipped.ttf", flipped);
        std::filesystem::create_directory(dir.path() / "Folder.ttf");
        engine::Resources::MountFiles("fonts/", dir.path());
    }
    // The body runs before the members are destroyed, so the mount is dropped while dir still
    // exists.
    ~FontFolder() { engine::Resources::UnmountAll(); }
};

TEST(UIFontTest, AFontFromTheMountKeepsItsKerningButNotItsFile) {
    FontFolder folder;
    ASSERT_FALSE(folder.regular.empty()) << "fonts-dejavu-core is not installed";
    std::string error;
    const auto font = UIFont::Load("fonts/Copy.ttf", UIFont::kBakeHeight, &error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_FALSE(font->isFallback());
    EXPECT_NE(font->source().find((folder.dir.path() / "Copy.ttf").string()), std::string::npos);
    EXPECT_TRUE(font->Has('A') && font->Has(0xE9) && font->Has(0x2026));
    // Under a twentieth of the file's size, which rules out a font that still holds the file's
    // bytes.
    EXPECT_LT(font->heldBytes(), folder.regular.size() / 20);

    // Every pair of drawable characters kerns as the font file says; anything else does not kern.
    stbtt_fontinfo info{};
    // stb_truetype keeps a pointer to the data instead of copying it, so folder.regular must stay
    // alive and unchanged while info is in use.
    ASSERT_NE(stbtt_InitFont(&info, folder.regular.data(), 0), 0);
    // Kerning in the file is in font units. The scale must use the same height as the Load above,
    // or the products would not match the baked values.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(UIFont::kBakeHeight));
    std::vector<uint32_t> drawable;
    for (uint32_t cp = 0; cp < 0x10000; ++cp) {
        if (font->Has(cp)) {
            drawable.push_back(cp);
        }
    }
    // Without a lower bound, an empty list would let the pair loop pass with nothing compared. At
    // least 181 characters means at least 32761 ordered pairs.
    ASSERT_GT(drawable.size(), 180u);
    int kerned = 0;
    for (uint32_t a : drawable) {
        for (uint32_t b : drawable) {
            const float expected = static_cast<float>(stbtt_GetCodepointKernAdvance(
                                       &info, static_cast<int>(a), static_cast<int>(b))) *
                                   scale;
            ASSERT_FLOAT_EQ(font->Kerning(a, b), expected) << a << " " << b;
            kerned += expected != 0.0f ? 1 : 0;
        }
    }
    // Guards against agreement on nothing but zeros, which the comparison in the loop would
    // accept.
    EXPECT_GT(kerned, 100);
    EXPECT_LT(font->Kerning('A', 'V'), 0.0f);
    EXPECT_EQ(font->Kerning(0x416, 'A'), 0.0f);  // Cyrillic: in the file, not in the atlas
    // Above 0xFFFF: cut to 16 bits this would be 0xF600, a different character.
    EXPECT_EQ(font->Kerning(0x1F600, 0x1F600), 0.0f);
}

TEST(UIFontTest, AMissingOrDamagedFontGivesTheFallbackWithOneError) {
    FontFolder folder;
    struct Case {
        const char* asset;
        const char* reason;
    };
    const Case cases[] = {
        {"fonts/Missing.ttf", "there is no file"},
        {"fonts/Half.ttf", "truncated"},
        {"fonts/Head.ttf", "cut short"},
        {"fonts/Empty.ttf", "too few"},
        {"fonts/Text.ttf", "not a TrueType font"},
        {"fonts/Flipped.ttf", "checksum"},
        {"fonts/Folder.ttf", "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const auto font = UIFont::LoadOrFallback(c.asset, UIFont::kBakeHeight);
        EXPECT_EQ(font, UIFont::Fallback()) << c.asset;
        // An assertion that stops the test, because the next lines index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u) << c.asset;
        const std::string& line = log.Lines()[0].text;
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        // Dropping the mount prefix gives the real path: "fonts/Half.ttf" becomes Half.ttf inside
        // the temporary folder.
        const std::string file = (folder.dir.path() / std::filesystem::path(c.asset).filename()).string();
        EXPECT_NE(line.find(c.asset), std::string::npos) << line;
        EXPECT_NE(line.find(file), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }

    engine::LogCapture log;
    EXPECT_EQ(UIFont::LoadOrFallback("other/DejaVuSans.ttf", UIFont::kBakeHeight), UIFont::Fallback());
    EXPECT_EQ(log.Count("no mount holds this asset"), 1);
    std::string error;
    // The first test loads this same file, so only the height can be at fault. Load returns null
    // with a message where LoadOrFallback would give the fallback.
    EXPECT_EQ(UIFont::Load("fonts/Copy.ttf", 0, &error), nullptr);
    EXPECT_NE(error.find("pixel height 0"), std::string::npos) << error;
}

// Every prefix of a font and every single damaged byte of its directory is refused or baked, never
// read past its end (the sanitizer build watches the reads).
TEST(UIFontTest, NoCutOrDamagedDirectoryIsReadPastItsEnd) {
    const std::vector<unsigned char> regular = FontFileBytes(test::FontsDir() / "DejaVuSans.ttf");
    ASSERT_GT(regular.size(), 1000u);
    // Lengths 0 to 400 are tried one by one, then in steps of 9973: 10373, 20346 and so on. The
    // full length is left out, since that font is sound.
    for (size_t size = 0; size < regular.size(); size += size < 400 ? 1 : 9973) {
        EXPECT_EQ(UIFont::FromBytes(std::span(regular.data(), size), 16, "cut"), nullptr) << size;
    }
    std::vector<unsigned char> damaged = regular;
    // 12 + 20 * 16 = 332 bytes: the header and room for twenty table records, well within the 1000
    // asserted above.
    for (size_t at = 0; at < 12 + 20 * 16; ++at) {
        damaged[at] ^= 0xFF;
        std::string error;
        const auto font = UIFont::FromBytes(damaged, 16, "damaged", &error);
        // Either outcome is accepted, but a refusal must carry a message and a baked font must
        // still have its 'A'.
        EXPECT_TRUE(font == nullptr ? !error.empty() : font->Has('A')) << at;
        // Restored so that the next pass again differs from the sound font in exactly one byte.
        damaged[at] = regular[at];
    }
}

}  // namespace
