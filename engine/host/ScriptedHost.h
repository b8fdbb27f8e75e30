// ScriptedHost: a host driven by a script (tests, the scenario runner). It records every call in order,
// answers from a per-method table and fires callbacks on request.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/Host.h"

namespace engine {

struct HostCall {
    std::string method;
    std::vector<HostArg> args;

    bool operator==(const HostCall&) const = default;
};

class ScriptedHost final : public Host {
public:
    HostValue Call(std::string_view method, const std::vector<HostArg>& args) override;
    bool ShowsToasts() const override { return showsToasts; }

    // Whether the scripted host stands for one that shows its toasts (false: the game shows its own).
    bool showsToasts = false;

    // The answer to every later call of `method`; monostate (the default) means no answer.
    void SetResult(std::string_view method, HostValue value);
    void ClearResults();

    // Delivers object.method(arg) through the attached scene, as a real host's callback would arrive.
    bool FireCallback(std::string_view object, std::string_view method, std::string_view arg);

    const std::vector<HostCall>& Calls() const { return m_Calls; }
    int CallCount(std::string_view method) const;
    // The most recent call of `method`; null when it was never called.
    const HostCall* LastCall(std::string_view method) const;
    // Forgets the recorded calls (the scripted results stay).
    void Clear() { m_Calls.clear(); }

private:
    std::vector<HostCall> m_Calls;
    std::map<std::string, HostValue, std::less<>> m_Results;
};

}  // namespace engine
