#include "engine/host/NullHost.h"

namespace engine {

HostValue NullHost::Call(std::string_view /*method*/, const std::vector<HostArg>& /*args*/) {
    return {};
}

}  // namespace engine
