/*
 * Holds the one shared SystemInfo, made with its defaults on first use.
 */
#include "engine/core/SystemInfo.h"

namespace engine {

SystemInfo& SystemInfo::Current() {
    static SystemInfo info;
    return info;
}

}  // namespace engine
