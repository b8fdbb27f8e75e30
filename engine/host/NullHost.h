// NullHost: a host with no services (a desktop build). Every call answers "no answer", so the game
// falls back to its defaults.
#pragma once

#include "engine/host/Host.h"

namespace engine {

class NullHost final : public Host {
public:
    HostValue Call(std::string_view method, const std::vector<HostArg>& args) override;
};

}  // namespace engine
