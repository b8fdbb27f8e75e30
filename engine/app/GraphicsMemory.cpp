/*
 * Asks up to three sources in turn for a video memory figure and returns the first that comes out
 * above 0 in whole megabytes, together with the name of its extension. ReadGraphicsMemory holds
 * the order and the unit conversion and reaches the driver only through the callbacks it is given;
 * CurrentContextQueries fills those with the functions that ask the real one. They act on
 * whichever context is current when they run, so it must be current during the reading, not just
 * when the queries are built.
 */
#include "engine/app/GraphicsMemory.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif
#ifdef CONTOUR_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace engine {
namespace {

constexpr unsigned kNvxDedicatedVideoMemoryKb = 0x9047;  // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
constexpr unsigned kAtiTextureFreeMemory = 0x87FC;       // GL_TEXTURE_FREE_MEMORY_ATI: 4 values, KB
constexpr int kGlxRendererVideoMemoryMesa = 0x8187;      // GLX_RENDERER_VIDEO_MEMORY_MESA

// Rounds down, and both a negative figure and one under 1024 KB give 0, which the reader takes as
// no answer; 8388608 KB gives 8192.
int KbToMb(int kb) {
    return kb > 0 ? kb / 1024 : 0;
}

bool ContextHasExtension(std::string_view extension) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        if (const auto* name =
                reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            name != nullptr && extension == name) {
            return true;
        }
    }
    glGetError();  // a context without indexed extensions leaves an error; it is not the caller's
    return false;
}

bool ContextIntegers(unsigned name, int* values) {
    // Each glGetError call hands back one recorded error, so the loop drains what earlier calls
    // left; otherwise an old error would make this query look failed.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGetIntegerv(static_cast<GLenum>(name), values);
    return glGetError() == GL_NO_ERROR;
}

// Mesa's renderer query, reached through the GL library SDL loaded for a GLX context. Not linked: a
// machine without libGL (or a context made through EGL) simply has no answer.
std::optional<unsigned> GlxVideoMemoryMb() {
#if defined(CONTOUR_HAVE_X11) && defined(__linux__) && !defined(__ANDROID__)
    void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (gl == nullptr) {
        return std::nullopt;
    }
    using CurrentFn = void* (*)();
    using ExtensionsFn = const char* (*)(Display*, int);
    using ProcFn = void (*(*)(const unsigned char*))();
    using QueryFn = int (*)(int, unsigned*);
    std::optional<unsigned> result;
    auto currentContext = reinterpret_cast<CurrentFn>(dlsym(gl, "glXGetCurrentContext"));
    auto currentDisplay = reinterpret_cast<CurrentFn>(dlsym(gl, "glXGetCurrentDisplay"));
    auto extensions = reinterpret_cast<ExtensionsFn>(dlsym(gl, "glXQueryExtensionsString"));
    auto procAddress = reinterpret_cast<ProcFn>(dlsym(gl, "glXGetProcAddressARB"));
    if (currentContext != nullptr && currentDisplay != nullptr && extensions != nullptr &&
        procAddress != nullptr && currentContext() != nullptr) {
        auto* display = static_cast<Display*>(currentDisplay());
        const char* list = display != nullptr ? extensions(display, XDefaultScreen(display)) : nullptr;
        // The spaces at both ends let the search below match a whole name, even the first or last
        // in the list, and not part of a longer one. A null list leaves the string empty, so
        // nothing is found.
        const std::string names = list != nullptr ? std::string(" ") + list + " " : std::string();
        auto query = reinterpret_cast<QueryFn>(
            procAddress(reinterpret_cast<const unsigned char*>("glXQueryCurrentRendererIntegerMESA")));
        unsigned mb = 0;
        // The extension list has to agree as well, since glXGetProcAddressARB may return a
        // non-null pointer for a function the driver does not support.
        if (names.find(" GLX_MESA_query_renderer ") != std::string::npos && query != nullptr &&
            query(kGlxRendererVideoMemoryMesa, &mb) != 0) {
            result = mb;
        }
    }
    dlclose(gl);  // RTLD_NOLOAD took a reference of its own
    return result;
#else
    return std::nullopt;
#endif
}

}  // namespace

GraphicsMemoryReading ReadGraphicsMemory(const GraphicsMemoryQueries& queries) {
    int values[4] = {0, 0, 0, 0};
    if (queries.hasExtension && queries.getIntegers) {
        if (queries.hasExtension("GL_NVX_gpu_memory_info") &&
            queries.getIntegers(kNvxDedicatedVideoMemoryKb, values) && KbToMb(values[0]) > 0) {
            return {KbToMb(values[0]), "GL_NVX_gpu_memory_info"};
        }
        // Clears whatever the first query may have written, so the next one starts from zeros.
        std::fill(std::begin(values), std::end(values), 0);
        if (queries.hasExtension("GL_ATI_meminfo") && queries.getIntegers(kAtiTextureFreeMemory, values) &&
            KbToMb(values[0]) > 0) {
            return {KbToMb(values[0]), "GL_ATI_meminfo"};
        }
    }
    if (queries.glxVideoMemoryMb) {
        if (const std::optional<unsigned> mb = queries.glxVideoMemoryMb(); mb && *mb > 0) {
            // Capped at 1073741824 so the unsigned figure fits an int; 3000000000 would otherwise
            // turn negative.
            return {static_cast<int>(std::min<unsigned>(*mb, 1u << 30)), "GLX_MESA_query_renderer"};
        }
    }
    return {};
}

GraphicsMemoryQueries CurrentContextQueries() {
    return {.hasExtension = ContextHasExtension,
            .getIntegers = ContextIntegers,
            .glxVideoMemoryMb = GlxVideoMemoryMb};
}

}  // namespace engine
