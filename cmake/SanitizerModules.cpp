// Linked into every executable of a sanitizer build. The GL driver (and SDL's other plugins) are
// loaded at run time and unloaded at exit, and what their globals still held then looks leaked to
// LeakSanitizer, which runs after the unloading and can no longer see those globals nor name the module.
// Keeping every loaded module mapped until the process ends leaves their memory reachable, so leak
// checking stays on for the runs that draw and only our own leaks are reported.
extern "C" int dlclose(void* handle) noexcept {
    static_cast<void>(handle);
    return 0;
}
