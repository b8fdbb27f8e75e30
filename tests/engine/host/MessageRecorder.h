// A component on the bridge's "Platform" object that records every message a host sends back, as
// "method:argument".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace test {

class MessageRecorder : public engine::Component {
public:
    bool OnMessage(std::string_view method, std::string_view argument) override {
        received.push_back(std::string(method) + ":" + std::string(argument));
        return true;
    }
    std::vector<std::string> received;
};

}  // namespace test
