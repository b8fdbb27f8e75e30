#include "engine/app/LeakCheck.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#define CONTOUR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define CONTOUR_LEAK_CHECKED 1
#endif
#endif

#if defined(CONTOUR_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::leakcheck {

#if defined(CONTOUR_LEAK_CHECKED)
namespace {

int CollectModule(dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
    }
    return 0;
}

void CheckLeaksBeforeTheDriverExits() {
    // Reports and fails the process when something leaked; the end-of-process check then does not run
    // again. Honours detect_leaks=0.
    __lsan_do_leak_check();
}

}  // namespace

int KeepModulesForLeakCheck() {
    std::vector<std::string> modules;
    dl_iterate_phdr(CollectModule, &modules);
    int pinned = 0;
    for (const std::string& name : modules) {
        // RTLD_NOLOAD only takes another reference to a module already mapped; RTLD_NODELETE keeps it
        // mapped past the last dlclose. The reference is never given back, on purpose.
        if (dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr) {
            ++pinned;
        }
    }
    static const bool registered = std::atexit(CheckLeaksBeforeTheDriverExits) == 0;
    if (!registered) {
        Log::Warning("leak check: no exit handler; the check runs at the very end of the process");
    }
    return pinned;
}
#else
int KeepModulesForLeakCheck() {
    return 0;
}
#endif

}  // namespace engine::leakcheck
