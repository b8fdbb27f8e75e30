// LeakCheck: keeps leak checking sound in the sanitizer build for processes that draw. The GL driver and
// what it pulls in are loaded at run time and unloaded again when SDL lets go of GL; what the driver's
// globals held then looks leaked, from a module that can no longer be named. And at exit the driver's
// own exit handler stops its worker threads, while the end-of-process leak check would be walking them.
// So, once GL is up: every module loaded by then stays mapped to the end of the process (its memory
// stays reachable through its globals), and the leak check runs in an exit handler of ours, which runs
// before the driver's (exit handlers run last-registered first) at a moment when no thread is being
// torn down. A leak of ours is still reported and still fails the run. Outside a build with
// AddressSanitizer or LeakSanitizer both calls do nothing.
#pragma once

namespace engine::leakcheck {

// Call after a GL context is made: pins the modules loaded so far and, once per process, moves the
// leak check to an exit handler registered now. Returns how many modules were pinned (0 when off).
int KeepModulesForLeakCheck();

}  // namespace engine::leakcheck
