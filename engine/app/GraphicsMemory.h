// GraphicsMemory: how much memory the GPU has, as its driver says through the current GL context. Three
// drivers say it: NVIDIA's (GL_NVX_gpu_memory_info: the dedicated video memory), AMD's (GL_ATI_meminfo:
// the memory free for textures, the nearest it tells) and Mesa's under GLX (GLX_MESA_query_renderer:
// the renderer's video memory; a software renderer reports the system's). Others, and EGL contexts
// (headless runs, Wayland, most phones), say nothing.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace engine {

// What the driver is asked, so that a test can stand in for a driver.
struct GraphicsMemoryQueries {
    // Whether the context offers the GL extension.
    std::function<bool(std::string_view extension)> hasExtension;
    // glGetIntegerv(name) into `values` (room for 4); false when the driver raised an error.
    std::function<bool(unsigned name, int* values)> getIntegers;
    // GLX_RENDERER_VIDEO_MEMORY_MESA of the current GLX context, in MB; nullopt without one.
    std::function<std::optional<unsigned>()> glxVideoMemoryMb;
};

struct GraphicsMemoryReading {
    int megabytes = 0;        // 0: the driver said nothing
    const char* source = "";  // the extension that said it
};

// Asks the sources in the order above; the first that gives more than 0 counts.
GraphicsMemoryReading ReadGraphicsMemory(const GraphicsMemoryQueries& queries);
// The queries of the GL context current on this thread.
GraphicsMemoryQueries CurrentContextQueries();

}  // namespace engine
