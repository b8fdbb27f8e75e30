// The graphics memory figure from the GL driver: each driver's extension in its order, a source that
// errs or says 0 passing to the next, and a driver that says nothing leaving the figure unknown; and
// on this machine's headless context the reading is whatever its driver says, never made up.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/app/GraphicsMemory.h"
#include "tests/support/HeadlessApp.h"

namespace {

// A driver: the extensions it offers (space-separated), what its integer queries answer and its GLX
// renderer query (-1: no GLX context).
struct FakeDriver {
    std::string extensions;
    int nvxKb;    // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
    int atiKb;    // GL_TEXTURE_FREE_MEMORY_ATI, first value
    bool erring;  // glGetIntegerv raises an error
    int glxMb;

    engine::GraphicsMemoryQueries Queries() const {
        return {
            .hasExtension =
                [this](std::string_view name) {
                    return (" " + extensions + " ").find(" " + std::string(name) + " ") != std::string::npos;
                },
            .getIntegers =
                [this](unsigned name, int* values) {
                    if (erring) {
                        return false;
                    }
                    values[0] = name == 0x9047 ? nvxKb : name == 0x87FC ? atiKb : 0;
                    values[1] = 123;  // the ATI query's other values: not the figure
                    return true;
                },
            .glxVideoMemoryMb = [this]() -> std::optional<unsigned> {
                if (glxMb < 0) {
                    return std::nullopt;
                }
                return static_cast<unsigned>(glxMb);
            },
        };
    }
};

TEST(GraphicsMemory, TakesTheFirstDriverSourceThatSays) {
    struct Case {
        const char* name;
        FakeDriver driver;
        int mb;
        std::string source;
    };
    const std::string nvx = "GL_NVX_gpu_memory_info";
    const std::string ati = "GL_ATI_meminfo";
    const std::string glx = "GLX_MESA_query_renderer";
    const Case cases[] = {
        {"NVIDIA", {"GL_EXT_a GL_NVX_gpu_memory_info", 8 * 1024 * 1024, 0, false, -1}, 8192, nvx},
        {"AMD", {"GL_ATI_meminfo", 0, 3 * 1024 * 1024 + 512, false, -1}, 3072, ati},
        {"Mesa under GLX", {"", 0, 0, false, 2048}, 2048, glx},
        {"NVX before GLX", {"GL_NVX_gpu_memory_info", 4 * 1024 * 1024, 0, false, 24000}, 4096, nvx},
        {"an extension saying 0 passes on",
         {"GL_NVX_gpu_memory_info GL_ATI_meminfo", 0, 1024 * 1024, false, -1},
         1024,
         ati},
        {"an erring driver passes on to GLX",
         {"GL_NVX_gpu_memory_info", 4096 * 1024, 0, true, 512},
         512,
         glx},
        {"a figure without its extension is not read",
         {"GL_NVX_gpu_memory_info_x", 4096 * 1024, 4096 * 1024, false, -1},
         0,
         ""},
        {"GLX saying 0", {"", 0, 0, false, 0}, 0, ""},
        {"a driver that says nothing", {"", 0, 0, false, -1}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::GraphicsMemoryReading reading = engine::ReadGraphicsMemory(c.driver.Queries());
        EXPECT_EQ(reading.megabytes, c.mb);
        EXPECT_EQ(reading.source, c.source);
    }
    EXPECT_EQ(engine::ReadGraphicsMemory({}).megabytes, 0) << "no queries at all";
}

TEST(GraphicsMemory, TheCurrentContextAnswersWithoutAnError) {
    if (!test::HasGl()) {
        GTEST_SKIP() << "no GL ES context";
    }
    const engine::GraphicsMemoryReading reading = engine::ReadGraphicsMemory(engine::CurrentContextQueries());
    EXPECT_GE(reading.megabytes, 0);
    EXPECT_EQ(reading.megabytes == 0, std::string(reading.source).empty());
}

}  // namespace
